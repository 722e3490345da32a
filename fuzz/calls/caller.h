// Runs a program against the engine, on a small machine of its own with a tiny scanner, and checks what is left behind.
#pragma once

#include "calls/actions.h"
#include "calls/program.h"
#include "heap_limit/heap_limit.h"
#include "simulated/scanner.h"
#include "support/private_environment.h"
#include "system/support/pictures.h"
#include "system/support/recording_sink.h"

namespace dravix::fuzz {

class Caller {
public:
    Caller();

    void run(const Program& program);

    // Made when it is first wanted, and again after a release. Inside an event it may be empty.
    const platform::ComPtr<IVortan>& session();
    void connect();
    void release() { m_session.reset(); }
    void tick();
    void save(LONG format);

    // A text that is safe to take for the name of a file.
    platform::Bstr text(Arguments& arguments) const;

    test::PrivateEnvironment environment;
    test::ScratchFolder inputs, outputs;
    platform::DiskLimit disk;
    platform::MemoryLimit memory;
    simulated::Scanner scanner;

    bool slow = false;      // every event takes a second, so that a preview spans several ticks
    HRESULT answer = S_OK;  // to the next event, or to this one

private:
    void perform(const Step& step);
    HRESULT react(const test::Event& event);
    void performStepsDueAt(std::string_view event);

    test::HeapLimit m_heap;
    platform::ClassRegistration m_engine;
    platform::ComPtr<IVortan> m_session;
    std::vector<platform::ComPtr<test::RecordingSink>> m_sinks;
    Program m_waitingSteps;
    int m_eventDepth = 0;
    int m_errorCount = 0;
};

}  // namespace dravix::fuzz
