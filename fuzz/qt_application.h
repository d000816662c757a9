// The one application object of a GUI-side harness, made on first use on the offscreen platform.
#pragma once

void EnsureQtApplication();
