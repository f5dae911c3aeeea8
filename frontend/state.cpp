// The front end's one state.
#include "frontend/state.h"

FrontEndState state;
