#pragma once
// How the rest of the program opens a file in the image editor.
#include <string>

// False when the path is empty, names nothing or names a folder, or when the
// file is neither a project file (".qelix") nor an image that loads.
// Until the editor window exists, a file that loads is answered by a toast
// that editing is not available yet.
bool OpenFileInEditor(const std::wstring& path);
