/*
 * Compares the ID each header defines for the editor and the Linux run-loop interfaces against a
 * FUID built from four 32-bit words in the test. It names the interface whose ID differs.
 */
#include "pluginterfaces/gui/iplugview.h"
#include "pluginterfaces/gui/iplugviewcontentscalesupport.h"

#include <gtest/gtest.h>

using namespace Steinberg;

// The editor's interface IDs are defined by the framework; each must carry its interface's published value.
TEST(InterfaceIds, EditorAndRunLoopInterfacesHaveTheirPublishedIds)
{
  struct Case
  {
    const char* name;
    // Held by reference so the comparison uses the header's own iid object.
    const FUID& defined;
    FUID published;
  };
  const Case cases[] = {
    {"IPlugView", IPlugView::iid, FUID(0x5BC32507, 0xD06049EA, 0xA6151B52, 0x2B755B29)},
    {"IPlugFrame", IPlugFrame::iid, FUID(0x367FAF01, 0xAFA94693, 0x8D4DA2A0, 0xED0882A3)},
    {"IPlugViewContentScaleSupport", IPlugViewContentScaleSupport::iid,
     FUID(0x65ED9690, 0x8AC44525, 0x8AADEF7A, 0x72EA703F)},
    {"Linux::IRunLoop", Linux::IRunLoop::iid, FUID(0x18C35366, 0x97764F1A, 0x9C5B8385, 0x7A871389)},
    {"Linux::IEventHandler", Linux::IEventHandler::iid, FUID(0x561E65C9, 0x13A0496F, 0x813A2C35, 0x654D7983)},
    {"Linux::ITimerHandler", Linux::ITimerHandler::iid, FUID(0x10BDD94F, 0x41424774, 0x821FAD8F, 0xECA72CA9)},
  };
  for (const Case& c : cases)
    EXPECT_TRUE(c.defined == c.published) << c.name;
}
