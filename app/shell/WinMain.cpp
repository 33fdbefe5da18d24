#include <windows.h>

namespace {

// The skin archive is embedded as resource type "ZIP", id 134.
bool HasSkinArchive(HINSTANCE instance) {
    HRSRC info = FindResourceW(instance, MAKEINTRESOURCEW(134), L"ZIP");
    if (!info) return false;
    HGLOBAL block = LoadResource(instance, info);
    return block && LockResource(block) && SizeofResource(instance, info) > 0;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    if (!HasSkinArchive(instance)) return 0;
    return 0;
}
