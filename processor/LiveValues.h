#pragma once

#include <atomic>

// Pointers into the live parameter values, resolved once by the processor's
// constructor so the audio thread never looks an ID up.
struct ProcessorLiveValues
{
    std::atomic<float>* chaos = nullptr;
    std::atomic<float>* cut = nullptr;
    std::atomic<float>* keep = nullptr;
    std::atomic<float>* fillevery = nullptr;
    std::atomic<float>* filllength = nullptr;
    std::atomic<float>* groove = nullptr;
    std::atomic<float>* rev = nullptr;
    std::atomic<float>* pitch = nullptr;
    std::atomic<float>* pan = nullptr;
    std::atomic<float>* filter = nullptr;
    std::atomic<float>* stutter = nullptr;
    std::atomic<float>* volume = nullptr;
    std::atomic<float>* reverb = nullptr;
    std::atomic<float>* delay = nullptr;
    std::atomic<float>* drive = nullptr;
    std::atomic<float>* trim = nullptr;
    std::atomic<float>* trackdelay = nullptr;
    std::atomic<float>* transpose = nullptr;
    std::atomic<float>* sens = nullptr;
    std::atomic<float>* mix = nullptr;
    std::atomic<float>* swing = nullptr;
    std::atomic<float>* bypass = nullptr;
};
