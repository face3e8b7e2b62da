// The seven enemy types behind one table, for the rules every type shares.
#pragma once

#include "TekiWorld.h"

#include <cstdint>

// One slot's spawn values; -1 where the type has no such field.
struct Member {
    double x, y;
    int frame, hp, scorePerDamage, killScore;
    int extra;  // carrier, pattern or turn
    int stopFrame;
    // Compares field by field, doubles exactly, so an expected row must also carry -1 wherever the
    // type has no such field.
    bool operator==(const Member&) const = default;
};

// Plain function pointers are enough here because each one reaches its pool through a global
// object, so a Kind holds no enemy state and can be copied freely.
struct Kind {
    const char* name;
    const char* sprite;
    const char* carrierSprite;  // nullptr: the type never carries an item
    double halfWidth, halfHeight;
    // hitRadius is measured to player shots and contactRadius to the ship; both include their
    // edge. explosionSize is divided by 30 to get the explosion's scale.
    double hitRadius, contactRadius, explosionSize;
    int burst;  // death-burst bullets on Normal, 0 for none
    // Valid waves run from 0 to waveCount - 1; for a count of 3, waves -1 and 3 spawn nothing.
    int waveCount;
    // A member diving (or, for type 3, crossing to the right) from p.
    void (*spawn)(PLANIX p, int frame, int hp, int scorePerDamage, int killScore, int carrier);
    void (*action)();
    void (*sequence)(int wave);
    bool (*active)(int slot);
    // Returns a reference, so a test can also set the hp of a live slot, as in k.hp(7) = -1.
    int32_t& (*hp)(int slot);
    int32_t (*frame)(int slot);
    PLANIX (*position)(int slot);
    Member (*member)(int slot);
};

// Declared without a body on purpose of lookup by type: each enemy type needs its own
// specialisation below, or using it fails at link time.
template <class T>
T& Pool();
template <> inline TEKI1& Pool<TEKI1>() { return teki1; }
template <> inline TEKI2& Pool<TEKI2>() { return teki2; }
template <> inline TEKI3& Pool<TEKI3>() { return teki3; }
template <> inline TEKI4& Pool<TEKI4>() { return teki4; }
template <> inline TEKI5& Pool<TEKI5>() { return teki5; }
template <> inline TEKI6& Pool<TEKI6>() { return teki6; }
template <> inline TEKI7& Pool<TEKI7>() { return teki7; }

// spawn and member are passed in because Set's parameters and the stored fields differ between
// types. The rest is generated from T, which must offer Action, Sequence and the arrays active,
// hp, frame and position.
template <class T>
Kind MakeKind(const char* name, const char* sprite, const char* carrierSprite, double hw, double hh,
              double hitRadius, double contactRadius, double explosionSize, int burst, int waveCount,
              void (*spawn)(PLANIX, int, int, int, int, int), Member (*member)(int))
{
    // The values are matched to Kind's fields by position, so a field added or moved there must be
    // moved here too. The six nullptrs stand for action to position and are filled in below.
    Kind k{name, sprite, carrierSprite, hw, hh, hitRadius, contactRadius, explosionSize, burst, waveCount,
           spawn, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, member};
    k.action = [] { Pool<T>().Action(); };
    k.sequence = [](int wave) { Pool<T>().Sequence(wave); };
    k.active = [](int i) { return Pool<T>().active[i]; };
    // The return type has to be spelled out: a lambda would otherwise return a copy of the hp and
    // not fit the pointer's type.
    k.hp = [](int i) -> int32_t& { return Pool<T>().hp[i]; };
    k.frame = [](int i) { return Pool<T>().frame[i]; };
    k.position = [](int i) { return Pool<T>().position[i]; };
    return k;
}

// The values below are the game's own: sizes, radii and explosion sizes per type.
inline std::vector<Kind> AllKinds()
{
    // Order matters: tests index this list from 0 for TEKI1 to 6 for TEKI7 and keep parallel
    // tables of angles and edge positions.
    return {
        MakeKind<TEKI1>(
            "Teki1", "Teki1_1", "Teki1_2", 25, 33, 30, 20, 40, 0, 3,
            [](PLANIX p, int f, int h, int s, int k, int c) { teki1.Set(p, f, h, s, k, c); },
            [](int i) {
                const TEKI1& t = teki1;
                return Member{t.position[i].x, t.position[i].y, t.frame[i], t.hp[i], t.scorePerDamage[i],
                              t.killScore[i], t.carrier[i], -1};
            }),
        MakeKind<TEKI2>(
            "Teki2", "Teki2", nullptr, 25, 26, 30, 20, 40, 0, 6,
            [](PLANIX p, int f, int h, int s, int k, int) { teki2.Set(p, f, h, s, k, 0, 35); },
            [](int i) {
                // extra holds the pattern here. The spawn adapter above fixes it at 0 with stop
                // frame 35 and drops the carrier argument.
                const TEKI2& t = teki2;
                return Member{t.position[i].x, t.position[i].y, t.frame[i], t.hp[i], t.scorePerDamage[i],
                              t.killScore[i], t.pattern[i], t.stopFrame[i]};
            }),
        MakeKind<TEKI3>(
            "Teki3", "Teki3_1", "Teki3_2", 29, 14, 20, 15, 50, 0, 7,
            [](PLANIX p, int f, int h, int s, int k, int c) { teki3.Set(p, PLANIX(2, 0), f, h, s, k, c); },
            [](int i) {
                // Velocity has no place in Member, so the crossing direction needs a check of its
                // own.
                const TEKI3& t = teki3;
                return Member{t.position[i].x, t.position[i].y, t.frame[i], t.hp[i], t.scorePerDamage[i],
                              t.killScore[i], t.carrier[i], -1};
            }),
        MakeKind<TEKI4>(
            "Teki4", "Teki4", nullptr, 27, 30, 30, 20, 40, 0, 3,
            [](PLANIX p, int f, int h, int s, int k, int) { teki4.Set(p, f, h, s, k, 0, 50); },
            [](int i) {
                // extra holds the turn, which the spawn adapter sets to 0 along with stop frame
                // 50.
                const TEKI4& t = teki4;
                return Member{t.position[i].x, t.position[i].y, t.frame[i], t.hp[i], t.scorePerDamage[i],
                              t.killScore[i], t.turn[i], t.stopFrame[i]};
            }),
        MakeKind<TEKI5>(
            "Teki5", "Teki5", nullptr, 35, 32, 35, 20, 45, 4, 3,
            [](PLANIX p, int f, int h, int s, int k, int) { teki5.Set(p, f, h, s, k, 30); },
            [](int i) {
                // This type has neither carrier, pattern nor turn, so extra is -1 while stopFrame
                // is real.
                const TEKI5& t = teki5;
                return Member{t.position[i].x, t.position[i].y, t.frame[i], t.hp[i], t.scorePerDamage[i],
                              t.killScore[i], -1, t.stopFrame[i]};
            }),
        MakeKind<TEKI6>(
            "Teki6", "Teki6_1", "Teki6_2", 25, 25, 25, 20, 30, 0, 7,
            [](PLANIX p, int f, int h, int s, int k, int c) { teki6.Set(p, f, h, s, k, c); },
            [](int i) {
                const TEKI6& t = teki6;
                return Member{t.position[i].x, t.position[i].y, t.frame[i], t.hp[i], t.scorePerDamage[i],
                              t.killScore[i], t.carrier[i], -1};
            }),
        MakeKind<TEKI7>(
            "Teki7", "Teki7_1", "Teki7_2", 29, 23, 30, 20, 40, 30, 6,
            [](PLANIX p, int f, int h, int s, int k, int c) { teki7.Set(p, f, h, s, k, c, 50); },
            [](int i) {
                // The one type that fills both extra, with its carrier flag, and stopFrame.
                const TEKI7& t = teki7;
                return Member{t.position[i].x, t.position[i].y, t.frame[i], t.hp[i], t.scorePerDamage[i],
                              t.killScore[i], t.carrier[i], t.stopFrame[i]};
            }),
    };
}
