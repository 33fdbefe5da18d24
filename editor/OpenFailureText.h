#pragma once
// What the user is told about a file the editor cannot open, by the reason
// its reader gave.
#include <string>

// "无法打开“name”：" and the reason: a project made by a newer version, a
// picture too large for the memory, a project of more shapes or stroke
// points than one may hold, a file that does not exist, a folder, a
// file another program holds or the user may not read (the system is asked
// when the message is made), a damaged project, or a file that is no image
// or project the editor can read.
std::wstring DescribeUnopenableFile(const std::wstring& path, const std::string& readerError);
