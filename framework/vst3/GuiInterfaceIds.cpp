// Interface IDs of the editor and Linux run-loop interfaces. The SDK headers declare them; the SDK sources we
// compile define only the core and audio ones, so the view's interfaces get their definitions here.

#include "pluginterfaces/gui/iplugview.h"
#include "pluginterfaces/gui/iplugviewcontentscalesupport.h"

namespace Steinberg {

DEF_CLASS_IID (IPlugView)
DEF_CLASS_IID (IPlugFrame)
DEF_CLASS_IID (IPlugViewContentScaleSupport)

namespace Linux {

DEF_CLASS_IID (IRunLoop)
DEF_CLASS_IID (IEventHandler)
DEF_CLASS_IID (ITimerHandler)

} // namespace Linux
} // namespace Steinberg
