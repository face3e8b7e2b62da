// A fresh world with the ship driven directly: input lines set by hand and
// one call per frame, the draw list and sound requests read back.
#pragma once

#include "TestWorld.h"
#include "app/Data.h"
#include "app/DirectInput.h"
#include "app/DirectMusic.h"
#include "player/Jiki.h"
#include "player/JikiTama.h"
#include "player/JikiTamaHit.h"

#include <initializer_list>
#include <string>
#include <vector>

class PlayerWorld : public TestWorld {
protected:
    void SetUp() override
    {
        TestWorld::SetUp();
        data.scene = 2;
    }

    static void Hold(std::initializer_list<in::Line> lines)
    {
        for (bool& h : directInput.held) h = false;
        for (bool& c : directInput.changed) c = false;
        for (in::Line l : lines) directInput.held[l] = true;
    }

    static void UseShip(int type, double x = 400, double y = 300)
    {
        jiki.shipType = type;
        jiki.Initialize();
        jiki.position.Set(x, y);
    }

    // A new picture and no requests, then the frame counter moves on.
    static void BeginFrame(int sceneFrame)
    {
        PlatBeginFrame();
        directMusic.Initialize();
        data.sceneFrame = sceneFrame;
    }

    // One ship update on the given scene frame.
    static void ShipFrame(int sceneFrame)
    {
        BeginFrame(sceneFrame);
        jiki.Action();
    }

    static bool Requested(snd::Effect e) { return directMusic.requests[e]; }

    // Kinds of the flying shots in slot order.
    static std::vector<int> ShotKinds()
    {
        std::vector<int> kinds;
        for (int i = 0; i < JIKITAMA::Count; i++)
            if (jikiTama.active[i]) kinds.push_back(jikiTama.kind[i]);
        return kinds;
    }

    static int ActiveShots()
    {
        int n = 0;
        for (bool a : jikiTama.active) n += a;
        return n;
    }

    static int ActiveSparks()
    {
        int n = 0;
        for (bool a : jikiTamaHit.active) n += a;
        return n;
    }

    // Texture names of the frame's draws, in order ("Jiki1", "Option", ...).
    static std::vector<std::string> DrawNames()
    {
        std::vector<std::string> names;
        for (int i = 0; i < HeadlessDrawCount(); i++) {
            std::string n = HeadlessTextureName(HeadlessDraws()[i].texture);
            if (n.rfind("Bitmap/", 0) == 0) n = n.substr(7);
            if (n.size() > 4 && n.compare(n.size() - 4, 4, ".bmp") == 0) n.resize(n.size() - 4);
            names.push_back(n);
        }
        return names;
    }
};
