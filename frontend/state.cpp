// The front end's one state.
#include "frontend/state.h"

namespace frontend {

FrontEndState state;

}  // namespace frontend
