// Scene 0: the title picture and the Launch / Config / Exit menu.
#pragma once

class TITLE {
public:
    int cursor;  // 0 Launch, 1 Config, 2 Exit

    TITLE() : cursor(0) {}
    void Initialize();
    void OnTitle();
};

extern TITLE& title;
