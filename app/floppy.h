// Drive A:, the floppy disk, as a folder: the setting "FloppyFolder" in the settings file, else
// the environment variable CLAVORA_FLOPPY, else /media/floppy. Open probes it for key files, and
// the floppy copy writes the shown key into it.
#pragma once

#include <string>

std::string FloppyFolder();

// The number of files in the floppy folder whose names match "*.key" (case-insensitively); when
// there is at least one, path is set to the first of them in name order.
int ProbeFloppy(std::string& path);

// Whether the key path lies inside the floppy folder, with links and ".." resolved.
bool IsOnFloppy(const std::string& path);

// Copies source to the floppy folder under name, replacing a file of that name. The copy is
// written under a temporary name and renamed, so a failure leaves nothing half-written. Empty on
// success, else the system's message text of the cause.
std::string CopyFileToFloppy(const std::string& source, const std::string& name);
