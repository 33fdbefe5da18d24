#pragma once
// Makes a ready shape control from a tool type, a pen colour and a size
// level. The caller adds it to the host container and to the tool manager.
#include <cstdint>

#include "libs/json/JsonValue.h"

namespace Wui {
class CControlUI;
}

// Null for a type this program cannot draw (the capture region, unknown
// types). The picture takes neither colour nor size level.
Wui::CControlUI* CreateToolByType(int toolType, uint32_t color, int sizeLevel);

// The shape a record describes, as it was recorded: tool type, colour and
// size level through the factory, then the width (for a size level of -1)
// and the line style, then the record's own geometry. Null for a record
// that is no shape this program can draw, or not a valid one.
Wui::CControlUI* CreateToolFromRecord(const Json::Value& record);
