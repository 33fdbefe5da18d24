#pragma once
// The screen recordings the GIF benchmark encodes, made in memory and the same
// at every run.
#include <cstdint>
#include <string>
#include <vector>

struct BenchRecording {
    std::string name;   // also the prefix of its files
    int width = 0;
    int height = 0;
    std::uint16_t delay = 7;   // hundredths of a second: 15 frames per second
    std::vector<std::vector<std::uint8_t>> frames;   // RGB, rows top-down
};

// Typing into an editor window over a gradient desktop, a progress bar and a
// pointer on its way; made-up letters.
BenchRecording TypingRecording();
// An application window: a list on the left that scrolls a few rows at a
// time, a details pane, a moving pointer and a clock ticking in the status bar.
BenchRecording ScrollingListRecording();
// A code editor whose lines scroll by a wheel notch now and then, with a
// blinking caret.
BenchRecording ScrollingEditorRecording();
// A full desktop on which only a small progress dialog changes.
BenchRecording DesktopRecording();
// A terminal: a command typed at the prompt under earlier output, a
// blinking caret and a clock ticking in the status line.
BenchRecording TerminalRecording();
// A dialog dragged by its title bar across a desktop over a gradient.
BenchRecording DraggedWindowRecording();
// An editor window dragged across a desktop region, past a window that stays.
BenchRecording DesktopDragRecording();
// A whole 1080p screen of a reader whose page of text scrolls smoothly.
BenchRecording ScrollingPageRecording();
// A code editor on which nothing changes for three seconds.
BenchRecording StillRecording();
