#include "SynthApp.h"

// wx owns the entry point and the event loop; it creates SynthApp and calls OnInit.
wxIMPLEMENT_APP(SynthApp);
