/*
 * Copies the pattern arrays of a Shuffler into plain ints and back, so that a test can build a
 * pattern by hand, store it in a player, read it out again and compare everything with one ==.
 */
#pragma once

#include "engine/Shuffler.h"

#include <array>

// A plain copy of a player's pattern tables, to set them and compare them.
struct PatternTables
{
    int steps = 0;
    std::array<int, Shuffler::maxSteps> slice {}, word {}, pitch {}, db {}, never {}, always {};
    std::array<int, Shuffler::maxSteps> locked {}, skipped {};

    // What the slice rebuild leaves before a restore: step i plays slice i,
    // everything else 0.
    static PatternTables straight (int steps)
    {
        PatternTables t;
        t.steps = steps;
        for (int i = 0; i < Shuffler::maxSteps; ++i)
            t.slice[(size_t) i] = i;
        return t;
    }

    // Entries are loaded one at a time, so the copy is coherent only while no other thread changes
    // the player.
    static PatternTables of (const Shuffler& s)
    {
        PatternTables t;
        t.steps = s.steps.load();
        for (size_t i = 0; i < (size_t) Shuffler::maxSteps; ++i)
        {
            t.slice[i] = s.stepSlice[i].load();
            t.word[i] = s.stepFx[i].load();
            t.pitch[i] = s.slicePitch[i].load();
            t.db[i] = s.sliceDb[i].load();
            t.never[i] = s.sliceNever[i].load();
            t.always[i] = s.sliceAlways[i].load();
            t.locked[i] = s.stepLocked[i].load();
            t.skipped[i] = s.sliceSkipped[i].load();
        }
        return t;
    }

    void writeTo (Shuffler& s) const
    {
        s.steps.store (steps);
        for (size_t i = 0; i < (size_t) Shuffler::maxSteps; ++i)
        {
            s.stepSlice[i].store (slice[i]);
            s.stepFx[i].store (word[i]);
            s.slicePitch[i].store (pitch[i]);
            s.sliceDb[i].store (db[i]);
            s.sliceNever[i].store (never[i]);
            s.sliceAlways[i].store (always[i]);
            // The cast keeps only the low eight bits: 256 would be stored as 0 and read back
            // unequal.
            s.stepLocked[i].store ((std::uint8_t) locked[i]);
            s.sliceSkipped[i].store ((std::uint8_t) skipped[i]);
        }
    }

    // Compares all maxSteps entries, so a difference past steps counts too.
    bool operator== (const PatternTables&) const = default;
};
