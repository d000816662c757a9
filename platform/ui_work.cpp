// The work count and the requests waiting for it to drop to zero.
#include "platform/ui_work.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <deque>

namespace {

int g_depth = 0;
std::deque<std::function<void()>> g_waiting;
bool g_turnPosted = false;

void RunWaiting();

// The waiting actions run from the event loop, never from inside the code that ended the work:
// that code may still hold state that an action would change under it.
void PostTurn()
{
    QCoreApplication* application = QCoreApplication::instance();
    if (g_turnPosted || g_waiting.empty() || application == nullptr)
        return;
    g_turnPosted = true;
    QMetaObject::invokeMethod(application, &RunWaiting, Qt::QueuedConnection);
}

void RunWaiting()
{
    g_turnPosted = false;
    while (g_depth == 0 && !g_waiting.empty()) {
        std::function<void()> action = std::move(g_waiting.front());
        g_waiting.pop_front();
        action();
    }
}

}  // namespace

UiWorkScope::UiWorkScope() { ++g_depth; }

UiWorkScope::~UiWorkScope()
{
    if (--g_depth == 0)
        PostTurn();
}

bool UiWorkRunning() { return g_depth > 0; }

void AfterUiWork(std::function<void()> action)
{
    g_waiting.push_back(std::move(action));
    if (g_depth == 0)
        PostTurn();
}
