// clavora-info run as a program from the source folder, with a Chinese locale so that dates and
// the sample paths ("samples/...") read the same on every machine: its standard output and exit
// status (standard error is dropped).
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <string>

struct InfoRun {
    std::string out;
    int status = -1;
};

inline InfoRun RunInfo(const std::string& arguments)
{
    const std::string command = "cd '" + std::string(CLAVORA_SOURCE) + "' && LC_ALL=zh_CN.UTF-8 '" +
        CLAVORA_INFO_BINARY + "' " + arguments + " 2>/dev/null";
    InfoRun run;
    std::FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return run;
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        run.out.append(buffer, n);
    const int wait = pclose(pipe);
    run.status = WIFEXITED(wait) ? WEXITSTATUS(wait) : -1;
    return run;
}
