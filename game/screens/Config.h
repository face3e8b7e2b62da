// Scene 3: the configuration screen. Sound effects, music, continues and
// difficulty, a Default item and Return; leaving saves Config.ini.
#pragma once

class CONFIG {
public:
    int cursor;  // 0 effects, 1 music, 2 continue, 3 difficulty, 4 Return, 5 Default

    CONFIG();
    void Initialize();
    void Action();
    void Write();

    // The four settings from Config.ini's bytes: only the digit 0 is off,
    // and a missing byte is on.
    static void ParseConfig(const char* bytes, int size, bool& se, bool& bgm, bool& cont, unsigned char& difficulty);

private:
    void Read();
    void Toggle();  // the setting or bottom-row move under the cursor
    void Leave();
};

extern CONFIG& config;
