#include "platform/messages.h"

#include <windows.h>

#include <set>
#include <utility>

#include "platform/os.h"

namespace dravix::platform::os {
namespace {

void CALLBACK timerProcedure(HWND, UINT, UINT_PTR id, DWORD) noexcept { onSystemTimer(id); }

DWORD WINAPI workerProcedure(void* work) noexcept
{
    (*static_cast<const std::function<void()>*>(work))();
    return 0;
}

}  // namespace

constexpr bool kHasTimers = true;

uintptr_t startTimer(uint32_t periodMs)
{
    const uintptr_t id = SetTimer(nullptr, 0, periodMs, timerProcedure);
    if (id == 0)
        failAsSystemSays();
    return id;
}

void stopTimer(uintptr_t id) { KillTimer(nullptr, id); }

bool dispatchMessages(uint32_t mostMessages)
{
    std::set<std::pair<HWND, WPARAM>> ticked;
    MSG message;
    for (uint32_t count = 0; count < mostMessages && PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE); ++count) {
        if (message.message == WM_QUIT) {
            // It is meant for the program's own loop.
            PostQuitMessage(static_cast<int>(message.wParam));
            break;
        }
        TranslateMessage(&message);
        DispatchMessageA(&message);
        // A timer whose ticks outlast its period is always due again.
        if (message.message == WM_TIMER && !ticked.emplace(message.hwnd, message.wParam).second)
            break;
    }
    return !ticked.empty();
}

void waitForMessages(uint32_t timeoutMs)
{
    MsgWaitForMultipleObjectsEx(0, nullptr, timeoutMs, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
}

bool runOnWorker(const std::function<void()>& work)
{
    struct Worker {
        HANDLE thread;
        ~Worker()
        {
            WaitForSingleObject(thread, INFINITE);
            CloseHandle(thread);
        }
    };

    const HANDLE thread =
        CreateThread(nullptr, 0, workerProcedure, const_cast<std::function<void()>*>(&work), 0, nullptr);
    if (!thread)
        return false;
    const Worker worker{thread};
    while (MsgWaitForMultipleObjects(1, &worker.thread, FALSE, INFINITE, QS_ALLINPUT) == WAIT_OBJECT_0 + 1)
        pumpMessages();
    return true;
}

void showMessage(const std::string& title, const std::string& text)
{
    MessageBoxA(nullptr, text.c_str(), title.c_str(), MB_OK | MB_ICONERROR);
}

}  // namespace dravix::platform::os
