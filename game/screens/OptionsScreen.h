// Scene 5, the player's own options: the nine lines' keys and buttons,
// volume levels, display and comfort. Opened with F1 or the controller's Y
// from the title and the configuration screen (never during a game), left
// with the back line, which writes Options.ini and returns to where it was
// opened. The other scenes do not know it exists.
#pragma once

// The hint line under the title menu, clear of the menu and its highlight:
// the options screen's hint on the left, the replay screen's on the right.
namespace hint {
inline constexpr double Y = 568;
inline constexpr double OptionsX = 214;
inline constexpr double ReplaysX = 474;
}  // namespace hint

class OPTIONSSCREEN {
public:
    static constexpr int Scene = 5;
    // Rows, top to bottom: the nine lines, then these.
    enum Row { Music = 9, Effects, Start, Scaling, Meter, Flashes, Focus, Defaults, Return, RowCount };
    // Places in a line's row: two keys, one controller button.
    static constexpr int Columns = 3;

    int returnScene;
    int row, column;
    bool capturing;
    bool waitRelease;     // after a rebinding: nothing counts until every line is up
    char message[96];     // the one-line answer under the rows
    int messageFrames;

    OPTIONSSCREEN();
    // From the frame loop when F1 or Y comes on the title or configuration.
    void Open();
    void Initialize();
    void Action();
    // Drawn on the title picture beside the menu.
    static void DrawTitleHint();
    // Lettering of the options screen's own signs; returns the width drawn.
    static double DrawText(double x, double y, const char* text, double maxWidth);

private:
    void Leave();
    void Change(int step);
    void Confirm();
    void Captured();
    void Say(const char* text);
    void Draw() const;
};

extern OPTIONSSCREEN& optionsScreen;
