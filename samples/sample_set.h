// The committed sample keys and card template: what each file is, and how to write them all.
#pragma once

#include <filesystem>
#include <vector>

struct SampleFile {
    const char* name;
    const char* kind;     // the container kind it loads as; nullptr for a file that must fail
    const char* refusal;  // for a failing file: a phrase of the reason it is refused
};

// Every file the generator writes, in the order written.
const std::vector<SampleFile>& SampleFiles();

// Writes every sample into folder (created when missing). The bytes depend on nothing but this
// code: no clock, no locale, no randomness.
void WriteSampleSet(const std::filesystem::path& folder);
