#pragma once

// A fixture for the layer check (never compiled): a processor header reaching the editor by a
// path relative to its own folder, which no include root can stop.
#include "../editor/VantrelLabsEditor.h"
