// The calls into the operating system that the shared half of this layer is built on; win32/ and posix/ each supply
// them. Not for use outside the layer. Those that fail leave their reason in lastError().
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/clock.h"
#include "platform/file.h"

namespace dravix::platform::os {

// Records the reason for lastError() and answers false.
bool fail(SystemError error);
// The same, with the reason that the system gave for its latest call.
bool failAsSystemSays();

uint64_t tickCount();
LocalTime localTime();
std::optional<int32_t> screenColors();

// The first is the one that paths are joined with.
extern const std::string_view kPathSeparators;
std::string modulePath();
std::string programPath();
std::string temporaryFolder();
std::string diagnosticsFolder();

using Handle = intptr_t;
std::optional<Handle> openFile(const std::string& path, File::Mode mode);
// Fails when there is a file at the path. A temporary one is for this user alone and may be marked as such; a private
// one is for this user alone until it takes another file's place.
enum class NewFile { kTemporary, kOrdinary, kPrivate };
bool createNewFile(const std::string& path, NewFile kind);
// Holds back every signal that can be held, for as long as it lives, so that a handler that ends the process finds no
// temporary file made and not yet recorded. Windows has no such signals.
class HeldSignals {
public:
    static constexpr size_t kMaskBytes = 128;

    HeldSignals();
    ~HeldSignals();
    HeldSignals(const HeldSignals&) = delete;
    HeldSignals& operator=(const HeldSignals&) = delete;

private:
    alignas(8) unsigned char m_before[kMaskBytes];  // the signal mask as it was
};
// Also true when there is nothing at the path.
bool mayOverwrite(const std::string& path);
// What is found at a path: a file with one name or several, or anything else that opens like one (a pipe, a device).
enum class Found { kNothing, kFile, kLinkedFile, kOther };
Found whatIsAt(const std::string& path);
// The longest name, in bytes, that a file in the folder can have: within the system's limit for a name, and for the
// whole path.
size_t longestName(const std::string& folder);
// The longest start of `name` that is whole characters and at most `bytes` long.
std::string_view wholeCharacters(std::string_view name, size_t bytes);
// Both store the closed file `from` on the disk and give it the name `to`, with the rename stored as well: the first
// where there is nothing at `to`; the second over a file with one name there, whose owner, rights and attributes it
// takes where the system lets it.
bool moveFile(const std::string& from, const std::string& to);
bool replaceFile(const std::string& from, const std::string& to);
// Deletes a file by a path that nothing else may be using; a handler of a signal may call it.
void removeNow(const char* path);
// Both move some of the bytes and answer how many.
std::optional<size_t> readSome(Handle file, uint64_t offset, std::span<uint8_t> bytes);
std::optional<size_t> writeSome(Handle file, uint64_t offset, std::span<const uint8_t> bytes);
uint64_t fileSize(Handle file);
bool resizeFile(Handle file, uint64_t size);
bool reserveFile(Handle file, uint64_t size);
bool flushFile(Handle file);
bool closeFile(Handle file);
std::optional<uint64_t> freeDiskSpace(const std::string& folder);

uint8_t* mapAnonymous(size_t size);
uint8_t* mapFile(Handle file, size_t size, bool writable);
void unmap(std::span<uint8_t> view);
uint8_t* reserveMemory(size_t size);
bool commitMemory(std::span<uint8_t> pages);
void releaseMemory(std::span<uint8_t> range);

// Whether the system runs timers itself. It tells of their ticks through onSystemTimer().
extern const bool kHasTimers;
uintptr_t startTimer(uint32_t periodMs);  // 0 on failure
void stopTimer(uintptr_t id);
void onSystemTimer(uintptr_t id);

bool dispatchMessages(uint32_t mostMessages);  // true when a timer ticked
void waitForMessages(uint32_t timeoutMs);
// Runs `work` on a new thread, and pumpMessages() on this one until it ends. False when there is no thread to be had.
bool runOnWorker(const std::function<void()>& work);
void showMessage(const std::string& title, const std::string& text);

}  // namespace dravix::platform::os
