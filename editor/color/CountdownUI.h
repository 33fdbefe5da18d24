#pragma once
// A label on a filled disc, optionally inside a ring: the big seconds
// number shown before a recording starts.
#include <windows.h>

#include <cstdint>

#include "framework/controls/UILabel.h"

class CCountdownUI : public Wui::CLabelUI {
public:
    CCountdownUI() = default;

    const wchar_t* GetClassName() const override;
    void* GetInterfaceByName(const wchar_t* name) override;
    // "ringcolor": hexadecimal ARGB (an optional "0x", no "#"; 0 = no
    // ring); "ringwidth": pixels, scaled by the window's DPI.
    void SetAttribute(const wchar_t* name, const wchar_t* value) override;
    // The ring and the disc over it.
    void PaintBackgroundColor(HDC dc) override;

    uint32_t GetRingColor() const { return ringColor_; }
    int GetRingWidth() const { return ringWidth_; }

private:
    uint32_t ringColor_ = 0;
    int ringWidth_ = 0;
};
