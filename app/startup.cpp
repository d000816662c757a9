// The start-up sequence of the viewer.
#include "app/startup.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "app/associations.h"
#include "app/command_line.h"
#include "keyfile/key_file.h"
#include "platform/app_paths.h"

void RemoveKeyTempCopy()
{
    const std::string copy = KeyTempCopyPath();
    // Neither result is checked, so a copy that does not exist passes without any message.
    chmod(copy.c_str(), S_IRUSR | S_IWUSR);
    unlink(copy.c_str());
}

// firstInstancePath_ is computed from commandLine_, which works only because commandLine_ is
// declared first in the class.
ViewerStartup::ViewerStartup(int argc, const char* const* argv)
    : commandLine_(CommandLineText(argc, argv)), firstInstancePath_(FirstInstancePath(commandLine_))
{
}

std::optional<int> ViewerStartup::HandOverToRunningInstance()
{
    // Role::First gives nullopt so the caller goes on as the first instance; HandedOver ends this
    // process with 0, NoAnswer with 1 after a message.
    switch (instance_.Start(HandOverPath(commandLine_))) {
    case SingleInstance::Role::First:
        return std::nullopt;
    case SingleInstance::Role::HandedOver:
        return 0;
    case SingleInstance::Role::NoAnswer:
        std::fprintf(stderr, "clavora: the running viewer did not answer\n");
        return 1;
    }
    // Reached only for a role outside the three cases; the process then goes on as the first.
    return std::nullopt;
}

void ViewerStartup::PrepareFirstInstance()
{
    RemoveKeyTempCopy();
    // The claim exists only when registration reports Installed; otherwise defaultHandler_ stays
    // null and Finish's reset does nothing.
    if (RegisterFileAssociations(ExecutablePath()) == Registration::Installed) {
        defaultHandler_ = std::make_unique<DefaultHandlerClaim>();
        defaultHandler_->Start();
    }
}

void ViewerStartup::ServeHandOvers(SingleInstance::Receiver receiver)
{
    instance_.Serve(std::move(receiver));
}

void ViewerStartup::Finish()
{
    RemoveKeyTempCopy();
    defaultHandler_.reset();  // lets its last step finish
}
