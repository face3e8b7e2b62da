// What the SDL benches share: a private X server on a display number it
// picks itself, and the list of screen sizes they take.
#pragma once

#include <algorithm>
#include <cstdio>
#include <poll.h>
#include <string>
#include <unistd.h>
#include <vector>

// Xvfb with one screen of "WxH"; its pid, and ":N" in display. -1 when it did not start.
inline pid_t StartXvfb(const std::string& screen, std::string& display)
{
    int fds[2];
    if (pipe(fds) != 0) return -1;
    fflush(stdout);  // or the child prints what we have not yet
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        const std::string fd = std::to_string(fds[1]);
        if (!freopen("/dev/null", "w", stderr)) _exit(127);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", (screen + "x24").c_str(), "-nolisten", "tcp",
               static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    char c;
    while (poll(&p, 1, 10000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (number.empty()) return -1;
    display = ":" + number;
    return pid;
}

// "800x600,1920x1080" as its sizes, empty entries left out.
inline std::vector<std::string> ScreenList(const std::string& list)
{
    std::vector<std::string> screens;
    for (size_t at = 0; at <= list.size();) {
        const size_t comma = std::min(list.find(',', at), list.size());
        if (comma > at) screens.push_back(list.substr(at, comma - at));
        at = comma + 1;
    }
    return screens;
}
