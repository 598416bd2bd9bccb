#include "core/json_file.h"

#include <windows.h>

#include <string_view>

namespace hud {

namespace {

struct FileHandle {
    HANDLE handle = INVALID_HANDLE_VALUE;
    explicit FileHandle(HANDLE h) : handle(h) {}
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    ~FileHandle() { close(); }
    bool valid() const { return handle != INVALID_HANDLE_VALUE; }
    bool close() {
        if (!valid()) return true;
        bool closed = CloseHandle(handle) != FALSE;
        handle = INVALID_HANDLE_VALUE;
        return closed;
    }
};

bool writeWholeFile(const std::wstring& path, const std::string& text, bool& created) {
    FileHandle file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid()) return false;
    created = true;
    if (text.size() > MAXDWORD) return false;
    DWORD written = 0;
    DWORD size = static_cast<DWORD>(text.size());
    if (!WriteFile(file.handle, text.data(), size, &written, nullptr) || written != size) return false;
    if (!FlushFileBuffers(file.handle)) return false;
    return file.close();
}

}  // namespace

bool writeJsonFileAtomically(const std::wstring& path, const picojson::object& object) {
    if (path.empty()) return false;
    std::string text;
    try {
        text = picojson::value(object).serialize(true);
    } catch (...) {
        return false;
    }
    std::wstring temporary = path + L"." + std::to_wstring(GetCurrentProcessId()) + L".tmp";
    bool created = false;
    if (writeWholeFile(temporary, text, created) &&
        MoveFileExW(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return true;
    if (created) DeleteFileW(temporary.c_str());
    return false;
}

bool readJsonObjectFile(const std::wstring& path, picojson::value& out) {
    if (path.empty()) return false;
    std::string bytes(kJsonFileLimit, '\0');
    size_t total = 0;
    {
        FileHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file.valid()) return false;
        while (total < bytes.size()) {
            DWORD read = 0;
            if (!ReadFile(file.handle, bytes.data() + total, static_cast<DWORD>(bytes.size() - total), &read, nullptr))
                return false;
            if (read == 0) break;
            total += read;
        }
    }
    if (total == 0 || total >= kJsonFileLimit) return false;
    bytes.resize(total);
    std::string_view text(bytes);
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    try {
        picojson::value value;
        std::string error;
        picojson::parse(value, text.begin(), text.end(), &error);
        if (!error.empty() || !value.is<picojson::object>()) return false;
        out = std::move(value);
        return true;
    } catch (...) {
        return false;
    }
}

}  // namespace hud
