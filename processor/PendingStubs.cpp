#include "processor/PluginProcessor.h"

// Temporary bodies for operations whose real home has not landed yet, so the
// parts that call them build. Each goes when its own file arrives.
