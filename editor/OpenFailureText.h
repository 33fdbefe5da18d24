#pragma once
// What the user is told about a file the editor cannot open, by the reason
// its reader gave.
#include <string>

// "无法打开“name”：" and the reason: a project made by a newer version, a
// damaged project, a picture too large for the memory, or a file that is
// no image or project the editor can read.
std::wstring DescribeUnopenableFile(const std::wstring& path, const std::string& readerError);
