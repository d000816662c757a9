// The print dialog: the user picks a printer — or, as Qt offers it, a PDF file — and gets a
// print job on it. Page ranges, selection and page numbers are not offered: the program prints
// single pages.
#pragma once

#include "platform/paint_surface.h"

#include <memory>
#include <string>

class Window;

// Runs the dialog modally over the owner (or no window); the chosen printer as a job not yet
// started, nothing when cancelled. documentName names the job and suggests the PDF file's name.
std::unique_ptr<PrinterSurface> ShowPrintDialog(Window* owner, const std::string& documentName);
