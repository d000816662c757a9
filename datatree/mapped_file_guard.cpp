// The SIGBUS guard around view copies. The handler is installed once per process; it jumps back
// into the copy only when the faulting thread is inside a guarded copy, and otherwise hands the
// signal to whatever handler was there before, so that other users of SIGBUS keep working.
#include "datatree/mapped_file_guard.h"

#include <atomic>
#include <csetjmp>
#include <csignal>
#include <cstring>
#include <mutex>

#include "datatree/file_io.h"

namespace {

thread_local sigjmp_buf* t_activeGuard = nullptr;
struct sigaction g_previousAction;
std::once_flag g_installOnce;

void OnBusError(int signal, siginfo_t* info, void* context)
{
    if (sigjmp_buf* guard = t_activeGuard)
        siglongjmp(*guard, 1);
    if (g_previousAction.sa_flags & SA_SIGINFO) {
        if (g_previousAction.sa_sigaction)
            g_previousAction.sa_sigaction(signal, info, context);
        return;
    }
    if (g_previousAction.sa_handler == SIG_IGN)
        return;
    if (g_previousAction.sa_handler == SIG_DFL) {
        // Returning re-runs the faulting access, which now ends the process as it would have.
        ::signal(SIGBUS, SIG_DFL);
        return;
    }
    g_previousAction.sa_handler(signal);
}

void InstallHandler()
{
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_sigaction = OnBusError;
    // SA_NODEFER: the jump out of the handler leaves SIGBUS unblocked without the copy saving and
    // restoring the signal mask, a system call per copy.
    action.sa_flags = SA_SIGINFO | SA_NODEFER;
    sigemptyset(&action.sa_mask);
    sigaction(SIGBUS, &action, &g_previousAction);
}

// Copies of exactly 1, 2, 4 or 8 bytes are single moves.
void Copy(void* destination, const void* source, size_t count)
{
    switch (count) {
    case 1:
        std::memcpy(destination, source, 1);
        break;
    case 2:
        std::memcpy(destination, source, 2);
        break;
    case 4:
        std::memcpy(destination, source, 4);
        break;
    case 8:
        std::memcpy(destination, source, 8);
        break;
    default:
        std::memcpy(destination, source, count);
        break;
    }
}

}  // namespace

int MappedFile_GuardedCopy(void* destination, const void* source, size_t count)
{
    std::call_once(g_installOnce, InstallHandler);
    sigjmp_buf guard;
    sigjmp_buf* const outer = t_activeGuard;
    if (sigsetjmp(guard, 0) != 0) {
        t_activeGuard = outer;
        return FE_DEVICE;
    }
    t_activeGuard = &guard;
    // The fences keep the compiler from moving the view access outside the guarded stretch.
    std::atomic_signal_fence(std::memory_order_seq_cst);
    Copy(destination, source, count);
    std::atomic_signal_fence(std::memory_order_seq_cst);
    t_activeGuard = outer;
    return FE_OK;
}
