// A fresh game world in a private temporary directory, on the headless
// backend, with the platform services started as the program starts them.
#pragma once

#include "World.h"
#include "headless/Headless.h"

#include <gtest/gtest.h>

#include <string>

class TestWorld : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs OnTimer once (one frame), with this input held for it.
    void Frame(const PlatInput& input = {});
    // Runs n frames with the same input.
    void Frames(int n, const PlatInput& input = {});

    // Input builders.
    static PlatInput Keys(std::initializer_list<PlatKey> keys);

    // Draw-list queries on the last frame, by texture name ("Jiki1").
    int CountDraws(const char* textureName) const;
    const HeadlessDraw* FindDraw(const char* textureName, int nth = 0) const;

    // Writes a file in the world's directory (before ResetWorld() to be read at construction).
    void WriteFile(const char* name, const std::string& content) const;
    std::string ReadFile(const char* name) const;
    // Reconstructs the world (re-reads the files in the directory) and starts the services again.
    void ResetWorld();

    std::string dir;
    std::string previousDir;
};
