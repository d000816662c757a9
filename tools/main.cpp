// clavora-info: prints what the Clavora viewer would show for licence key files.
#include <string>
#include <vector>

#include "tools/info_run.h"

int main(int argc, char** argv)
{
    // The inspector needs no display and, unless it draws a card (--card, which makes an offscreen
    // GUI application of its own), no GUI application: the key grid keeps its texts without one.
    return RunClavoraInfo(std::vector<std::string>(argv + 1, argv + argc), stdout, stderr);
}
