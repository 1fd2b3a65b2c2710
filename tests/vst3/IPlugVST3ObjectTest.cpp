/*
 * Checks the one plug-in object that a host reaches through its VST3 processor, component and
 * controller interfaces. Every query must return the matching interface of one shared,
 * reference-counted object, and the last release must destroy it. It also checks that initialize,
 * the component handler and the editor view behave as a host expects. Each test creates the plug
 * with new and frees it only through release.
 */
#include "Vst3PlugFixture.h"

#include "pluginterfaces/gui/iplugview.h"

namespace vst3test
{
namespace
{
using Steinberg::FUnknown;

TEST(IPlugVST3Object, OneObjectAnswersForComponentProcessorAndController)
{
  auto* plug = new Vst3TestPlug;
  // Every query below goes through this one interface, so a correct answer shows that the object
  // casts across all of its interfaces.
  auto* processor = static_cast<Vst::IAudioProcessor*>(plug);

  struct Query
  {
    const Steinberg::TUID& iid;
    void* expected;
  };
  const Query queries[] = {
    {FUnknown::iid, static_cast<Vst::IAudioProcessor*>(plug)},
    {Vst::IAudioProcessor::iid, static_cast<Vst::IAudioProcessor*>(plug)},
    {Vst::IComponent::iid, static_cast<Vst::IComponent*>(plug)},
    {Steinberg::IPluginBase::iid, static_cast<Vst::IComponent*>(plug)},
    {Vst::IEditController::iid, static_cast<Vst::IEditController*>(plug)},
    {Vst::IProcessContextRequirements::iid, static_cast<Vst::IProcessContextRequirements*>(plug)},
  };
  for (const Query& query : queries)
  {
    void* obj = nullptr;
    // Each successful query adds one reference, which the addRef check below counts.
    EXPECT_EQ(processor->queryInterface(query.iid, &obj), Steinberg::kResultOk);
    EXPECT_EQ(obj, query.expected);
  }
  // Six references from the queries plus the one the object started with.
  EXPECT_EQ(processor->addRef(), 8u);
  // Seven releases take the count from 8 back to 1, so the final release must return 0.
  for (int i = 0; i < 7; ++i)
    processor->release();
  EXPECT_EQ(processor->release(), 0u);
}

TEST(IPlugVST3Object, NeedsNoProcessContextField)
{
  auto* plug = new Vst3TestPlug;
  EXPECT_EQ(static_cast<Vst::IProcessContextRequirements*>(plug)->getProcessContextRequirements(), 0u);
  Component(plug)->release();
}

TEST(IPlugVST3Object, AnUnknownInterfaceIsRefusedWithNull)
{
  auto* plug = new Vst3TestPlug;
  // Starts non-null so that the check below proves the refused query writes nullptr.
  void* obj = plug;
  EXPECT_EQ(Component(plug)->queryInterface(Vst::IComponentHandler::iid, &obj), Steinberg::kNoInterface);
  EXPECT_EQ(obj, nullptr);
  EXPECT_EQ(Component(plug)->release(), 0u);
}

TEST(IPlugVST3Object, TheLastReleaseRunsThePlugInsDestructor)
{
  bool destroyed = false;
  auto* plug = new Vst3TestPlug(&destroyed);
  Vst::IEditController* controller = plug;
  controller->addRef();
  // All interfaces share one count. Releasing through the processor the reference taken through
  // the controller leaves 1, and the object lives on.
  EXPECT_EQ(static_cast<Vst::IAudioProcessor*>(plug)->release(), 1u);
  EXPECT_FALSE(destroyed);
  EXPECT_EQ(controller->release(), 0u);
  EXPECT_TRUE(destroyed);
}

TEST(IPlugVST3Object, InitializeAppliesEveryParameterOnceInIndexOrder)
{
  auto* plug = new Vst3TestPlug;
  EXPECT_TRUE(plug->changes.empty());
  EXPECT_EQ(Component(plug)->initialize(nullptr), Steinberg::kResultOk);
  // Defaults in plain units, in index order. Gain's default of 78/96 on its -96..0 dB span gives
  // -18, and Locked's 0.5 on 0..10 gives 5.
  const std::vector<Vst3TestPlug::Change> expected = {{kGain, -18.0}, {kMode, 0.0}, {kLocked, 5.0}, {kMeterLike, 0.0}};
  EXPECT_EQ(plug->changes, expected);
  Component(plug)->release();
}

TEST_F(Vst3PlugTest, EditorGesturesReachTheHandlerAsOneCompleteEdit)
{
  RecordingHandler handler;
  ASSERT_EQ(plug->setComponentHandler(&handler), Steinberg::kResultOk);
  plug->SetParameterValue(kGain, 0.25);
  const std::vector<RecordingHandler::Edit> expected = {{"begin", kGain, 0.0}, {"perform", kGain, 0.25}, {"end", kGain, 0.0}};
  EXPECT_EQ(handler.edits, expected);
  // 0.25 on Gain's span is -96 + 0.25 × 96 = -72. It is applied once, while the handler sees
  // begin, perform and end.
  EXPECT_EQ(plug->changes, (std::vector<Vst3TestPlug::Change>{{kGain, -72.0}}));
  plug->setComponentHandler(nullptr);
}

TEST_F(Vst3PlugTest, WithoutAHandlerOrAfterTerminateGesturesStillChangeTheParameter)
{
  RecordingHandler handler;
  plug->setComponentHandler(&handler);
  // After terminate the handler stays unused, yet the value still lands: 0.5 gives -48 dB.
  Component(plug)->terminate();
  plug->SetParameterValue(kGain, 0.5);
  EXPECT_TRUE(handler.edits.empty());
  EXPECT_EQ(plug->GetParam(kGain)->Value(), -48.0);
}

TEST_F(Vst3PlugTest, OffersAnEditorViewAndNoSeparateController)
{
  EXPECT_EQ(plug->createView("other"), nullptr);
  Steinberg::IPlugView* view = plug->createView(Vst::ViewType::kEditor);
  ASSERT_NE(view, nullptr);
  Steinberg::ViewRect size;
  // A view is returned, but without a graphics factory it cannot report a size.
  EXPECT_EQ(view->getSize(&size), Steinberg::kResultFalse) << "no graphics factory installed";
  view->release();
  Steinberg::TUID cid{};
  EXPECT_NE(plug->getControllerClassId(cid), Steinberg::kResultTrue);
}
} // namespace
} // namespace vst3test
