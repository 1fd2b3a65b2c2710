/*
 * Tests one Zentrel instance, created through the bundle's factory, the way a host sees it: its
 * parameter list and value strings, buses and latency, the 96-byte state it saves and restores at
 * every truncated length, and its audio output in float and double. The fixture queries
 * IAudioProcessor and IEditController from the created IComponent, so all three pointers reach one
 * object, and state set on the component shows up in the controller. Processing tests call Setup
 * first; ProcessSine feeds a sine through the main input block by block and returns the left
 * output. ZentrelState and SavedValues build and read the state layout: a 12-byte editor block,
 * ten doubles, then a 4-byte host-bypass flag.
 */
#include "Vst3TestHost.h"
#include "ZentrelBundle.h"

#include <cmath>
#include <cstring>

namespace vst3test
{
namespace
{
// Every audio test expects exactly this many zero frames before the signal arrives, matching
// getLatencySamples.
constexpr int kLatency = 64;
const uint8_t kClassID[16] = {0xF2, 0xAE, 0xE7, 0x0D, 0x00, 0xDE, 0x4F, 0x4E,
                              0x46, 0x77, 0x79, 0x6E, 0x5A, 0x54, 0x4C, 0x31};

// One Zentrel instance from the bundle's factory, seen through its three interfaces, initialised.
class ZentrelInstance : public ::testing::Test
{
protected:
  ZentrelInstance()
  {
    Steinberg::IPluginFactory* factory = ZentrelBundle::Factory();
    Steinberg::TUID cid;
    std::memcpy(cid, kClassID, sizeof cid);
    void* obj = nullptr;
    EXPECT_EQ(factory->createInstance(cid, Vst::IComponent::iid, &obj), kResultOk);
    factory->release();
    component = static_cast<Vst::IComponent*>(obj);
    // Each of these queries adds a reference, and the destructor releases both before terminate
    // and the final release.
    component->queryInterface(Vst::IAudioProcessor::iid, reinterpret_cast<void**>(&processor));
    component->queryInterface(Vst::IEditController::iid, reinterpret_cast<void**>(&controller));
    component->initialize(nullptr);
  }
  ~ZentrelInstance() override
  {
    controller->release();
    processor->release();
    component->terminate();
    component->release();
  }

  // Formats a normalized value the way the controller shows it, converting the String128 to UTF-16
  // for comparison.
  std::u16string StringOf(Vst::ParamID id, double normalized)
  {
    Vst::String128 text{};
    EXPECT_EQ(controller->getParamStringByValue(id, normalized, text), kResultOk);
    return ToU16(text);
  }

  std::vector<uint8_t> SavedState()
  {
    MemoryStream stream;
    EXPECT_EQ(component->getState(&stream), kResultOk);
    return stream.Bytes();
  }

  // The order follows the VST3 host sequence: setupProcessing while inactive, then setActive, then
  // setProcessing.
  void Setup(double sampleRate, int maxBlock, int32 sampleSize)
  {
    Vst::ProcessSetup setup = MakeSetup(sampleRate, maxBlock, sampleSize);
    ASSERT_EQ(processor->setupProcessing(setup), kResultOk);
    ASSERT_EQ(component->setActive(true), kResultOk);
    ASSERT_EQ(processor->setProcessing(true), kResultOk);
  }

  // Runs a 1 kHz sine at amplitude 0.25 through the main stereo input, in blocks of blockSize.
  template <class Sample>
  std::vector<Sample> ProcessSine(int nFrames, int blockSize, Vst::IParameterChanges* firstChanges = nullptr)
  {
    std::vector<Sample> left;
    // Whole blocks are always processed, so the result holds ceil(nFrames / blockSize) * blockSize
    // frames; callers pass multiples, e.g. 4800 frames as 50 blocks of 96.
    for (int start = 0; start < nFrames; start += blockSize)
    {
      BusBuffers<Sample> main(2, blockSize);
      BusBuffers<Sample> side(2, blockSize);
      for (int i = 0; i < blockSize; ++i)
      {
        // The phase uses 48 kHz and the absolute frame index whatever rate was set up, so the sine
        // continues across block boundaries.
        const Sample x = static_cast<Sample>(0.25 * std::sin(2.0 * M_PI * 1000.0 * (start + i) / 48000.0));
        main.channels[0][i] = x;
        main.channels[1][i] = x;
      }
      BusBuffers<Sample> out(2, blockSize);
      std::vector<Vst::AudioBusBuffers> inputs{main.Bus(), side.Bus()};
      std::vector<Vst::AudioBusBuffers> outputs{out.Bus()};
      // Parameter changes are passed only with the first block, at the offsets they carry.
      Vst::ProcessData data = MakeProcessData<Sample>(inputs, outputs, blockSize, start == 0 ? firstChanges : nullptr);
      EXPECT_EQ(processor->process(data), kResultOk);
      left.insert(left.end(), out.channels[0].begin(), out.channels[0].end());
    }
    return left;
  }

  Vst::IComponent* component = nullptr;
  Vst::IAudioProcessor* processor = nullptr;
  Vst::IEditController* controller = nullptr;
};

TEST_F(ZentrelInstance, ListsElevenParametersAsAHostSeesThem)
{
  struct Expected
  {
    Vst::ParamID id;
    std::u16string title;
    std::u16string units;
    int32 flags;
    int32 stepCount;
    double defaultNormalized;
  };
  const int32 automate = Vst::ParameterInfo::kCanAutomate;
  // Rows follow parameter index; IDs 0 to 9 match their index and the host bypass comes last. A
  // default of 78/96 is the position of -18 dB, as the value-string test checks.
  const Expected table[] = {
    {0, u"Input Gain", u"dB", automate, 0, 78.0 / 96.0},
    {1, u"Threshold", u"", automate, 0, 0.0},
    {2, u"Output", u"dB", automate, 0, 0.5},
    {3, u"Sidechain Filter", u"Hz", automate, 0, 0.0},
    {4, u"DC Threshold", u"", automate, 0, 0.5},
    {5, u"Mix", u"%", automate, 0, 1.0},
    {6, u"Meter", u"", Vst::ParameterInfo::kIsReadOnly, 0, 0.0},
    {7, u"Time Constant", u"", automate, 5, 0.0},
    {8, u"Bypass", u"", automate, 1, 1.0},
    {9, u"External Sidechain", u"", automate, 1, 0.0},
    {kHostBypass, u"Bypass", u"", automate | Vst::ParameterInfo::kIsBypass, 1, 0.0},
  };
  ASSERT_EQ(controller->getParameterCount(), 11);
  for (int32 i = 0; i < 11; ++i)
  {
    Vst::ParameterInfo info{};
    ASSERT_EQ(controller->getParameterInfo(i, info), kResultOk);
    const Expected& e = table[i];
    EXPECT_EQ(info.id, e.id) << i;
    EXPECT_EQ(ToU16(info.title), e.title) << i;
    EXPECT_EQ(ToU16(info.units), e.units) << i;
    EXPECT_EQ(info.flags, e.flags) << i;
    EXPECT_EQ(info.stepCount, e.stepCount) << i;
    EXPECT_DOUBLE_EQ(info.defaultNormalizedValue, e.defaultNormalized) << i;
  }
}

TEST_F(ZentrelInstance, NeedsNoProcessContextField)
{
  Vst::IProcessContextRequirements* requirements = nullptr;
  ASSERT_EQ(component->queryInterface(Vst::IProcessContextRequirements::iid, reinterpret_cast<void**>(&requirements)),
            kResultOk);
  ASSERT_NE(requirements, nullptr);
  // Zero means the object asks the host for no ProcessContext fields.
  EXPECT_EQ(requirements->getProcessContextRequirements(), 0u);
  requirements->release();
}

TEST_F(ZentrelInstance, ShowsParameterValuesAsTheEditorDoes)
{
  EXPECT_EQ(StringOf(0, 78.0 / 96.0), u"-18 dB");
  EXPECT_EQ(StringOf(2, 0.499), u"0.0 dB");  // -0.04 dB, no negative zero
  EXPECT_EQ(StringOf(3, 0.0), u"0 Hz");
  EXPECT_EQ(StringOf(5, 1.0), u"100 %");
  // With stepCount 5 the time constant has six positions; 0.0, 0.6 and 1.0 select positions 0, 3
  // and 5.
  EXPECT_EQ(StringOf(7, 0.0), u"0.2ms - 0.3sec");
  EXPECT_EQ(StringOf(7, 0.6), u"0.8ms - 5sec");
  EXPECT_EQ(StringOf(7, 1.0), u"0.4ms - Auto");
  EXPECT_EQ(StringOf(kHostBypass, 1.0), u"on");
}

TEST_F(ZentrelInstance, ReportsLatencyAndBusesAndAcceptsMonoAndSidechainLayouts)
{
  EXPECT_EQ(processor->getLatencySamples(), 64u);
  EXPECT_EQ(processor->getTailSamples(), 0u);
  EXPECT_EQ(component->getBusCount(Vst::kAudio, Vst::kInput), 2);
  EXPECT_EQ(component->getBusCount(Vst::kAudio, Vst::kOutput), 1);
  Vst::SpeakerArrangement mono[] = {Vst::SpeakerArr::kMono, Vst::SpeakerArr::kStereo};
  Vst::SpeakerArrangement monoOut[] = {Vst::SpeakerArr::kMono};
  // A mono main input with a stereo sidechain and mono output is accepted, as is all stereo; a
  // stereo input with a mono output is refused.
  EXPECT_EQ(processor->setBusArrangements(mono, 2, monoOut, 1), Steinberg::kResultTrue);
  Vst::SpeakerArrangement stereoSide[] = {Vst::SpeakerArr::kStereo, Vst::SpeakerArr::kStereo};
  Vst::SpeakerArrangement stereoOut[] = {Vst::SpeakerArr::kStereo};
  EXPECT_EQ(processor->setBusArrangements(stereoSide, 2, stereoOut, 1), Steinberg::kResultTrue);
  EXPECT_EQ(processor->setBusArrangements(stereoSide, 2, monoOut, 1), Steinberg::kResultFalse);
}

TEST_F(ZentrelInstance, AFreshInstanceSavesNinetySixBytes)
{
  // Parameter i's double sits at offset 12 + 8 * i: 12 is input gain, 44 DC threshold, 52 mix and
  // 76 the parameter with ID 8. Every other byte, including the editor block and the host-bypass
  // flag at 92, is zero in a fresh instance.
  std::vector<uint8_t> expected(96, 0);
  const uint8_t inputGain[8] = {0, 0, 0, 0, 0, 0, 0x32, 0xC0};   // -18.0
  const uint8_t dcThreshold[8] = {0, 0, 0, 0, 0, 0, 0x14, 0x40}; // 5.0
  const uint8_t mix[8] = {0, 0, 0, 0, 0, 0, 0x59, 0x40};         // 100.0
  const uint8_t one[8] = {0, 0, 0, 0, 0, 0, 0xF0, 0x3F};         // 1.0
  std::copy(inputGain, inputGain + 8, expected.begin() + 12);
  std::copy(dcThreshold, dcThreshold + 8, expected.begin() + 44);
  std::copy(mix, mix + 8, expected.begin() + 52);
  std::copy(one, one + 8, expected.begin() + 76);
  EXPECT_EQ(SavedState(), expected);

  MemoryStream controllerState;
  EXPECT_EQ(controller->getState(&controllerState), kResultOk);
  // The controller saves the same 96 bytes as the component.
  EXPECT_EQ(controllerState.Bytes(), expected);
}

TEST_F(ZentrelInstance, RestoresAStateAndSavesItBackUnchanged)
{
  std::vector<uint8_t> bytes = SavedState();
  const double mix = 33.3;
  const double timeConstant = 2.5;  // stored whole: restores as 3
  const int32 hostBypass = 1;
  std::memcpy(bytes.data() + 52, &mix, 8);
  // Offset 68 is 12 + 8 * 7, the time constant; 52 is mix and 92 the host-bypass int32.
  std::memcpy(bytes.data() + 68, &timeConstant, 8);
  std::memcpy(bytes.data() + 92, &hostBypass, 4);

  MemoryStream componentStream(bytes);
  MemoryStream controllerStream(bytes);
  ASSERT_EQ(component->setState(&componentStream), kResultOk);
  // setComponentState reads the same bytes after the component has, so the stream is rewound; the
  // controller's own setState gets a separate stream.
  componentStream.Rewind();
  ASSERT_EQ(controller->setComponentState(&componentStream), kResultOk);
  ASSERT_EQ(controller->setState(&controllerStream), kResultOk);

  // Worked values: a mix of 33.3 on its 0 to 100 range gives 0.333, and the time constant's whole
  // 3 of 5 steps gives 0.6.
  EXPECT_DOUBLE_EQ(controller->getParamNormalized(5), 0.333);
  EXPECT_DOUBLE_EQ(controller->getParamNormalized(7), 0.6);
  EXPECT_EQ(controller->getParamNormalized(kHostBypass), 1.0);
  // The saved state carries the restored whole value, so the expected bytes change only at offset
  // 68.
  const double restoredTimeConstant = 3.0;
  std::memcpy(bytes.data() + 68, &restoredTimeConstant, 8);
  EXPECT_EQ(SavedState(), bytes);
}

TEST_F(ZentrelInstance, AChunkWithoutTheHostBypassFlagRestoresWithTheHostBypassOff)
{
  std::vector<uint8_t> bytes = SavedState();
  const double inputGain = -30.0;
  const int32 hostBypass = 1;
  std::memcpy(bytes.data() + 12, &inputGain, 8);
  std::memcpy(bytes.data() + 92, &hostBypass, 4);
  MemoryStream bypassed(bytes);
  ASSERT_EQ(component->setState(&bypassed), kResultOk);
  ASSERT_EQ(controller->getParamNormalized(kHostBypass), 1.0);

  // Cutting the last four bytes leaves the 92-byte chunk without the host-bypass flag; restoring
  // it keeps input gain at -30 and turns the host bypass off.
  bytes.resize(92);
  MemoryStream chunkOnly(bytes);
  EXPECT_EQ(component->setState(&chunkOnly), kResultOk);
  EXPECT_DOUBLE_EQ(controller->normalizedParamToPlain(0, controller->getParamNormalized(0)), -30.0);
  EXPECT_EQ(controller->getParamNormalized(kHostBypass), 0.0);

  MemoryStream empty;
  // An empty stream fails and leaves the parameters restored before it unchanged.
  EXPECT_EQ(component->setState(&empty), Steinberg::kResultFalse);
  EXPECT_DOUBLE_EQ(controller->normalizedParamToPlain(0, controller->getParamNormalized(0)), -30.0);
}

// A 96-byte state: editor block 815 x 331 at 1.5, then the ten values, then the host-bypass flag.
std::vector<uint8_t> ZentrelState(const std::vector<double>& values, int32 hostBypass)
{
  std::vector<uint8_t> bytes(12);
  const int32 width = 815;
  const int32 height = 331;
  const float scale = 1.5f;
  std::memcpy(bytes.data(), &width, 4);
  std::memcpy(bytes.data() + 4, &height, 4);
  std::memcpy(bytes.data() + 8, &scale, 4);
  // Values are appended in native byte order, the same order in which SavedValues reads them back
  // with memcpy.
  for (double value : values)
  {
    const auto* p = reinterpret_cast<const uint8_t*>(&value);
    bytes.insert(bytes.end(), p, p + 8);
  }
  const auto* p = reinterpret_cast<const uint8_t*>(&hostBypass);
  bytes.insert(bytes.end(), p, p + 4);
  return bytes;
}

std::vector<double> SavedValues(const std::vector<uint8_t>& state)
{
  std::vector<double> values(10);
  // The ten doubles fill bytes 12 to 91, 80 bytes in all.
  std::memcpy(values.data(), state.data() + 12, 80);
  return values;
}

// Every cut of a state from 0 to 95 bytes, restored over a state with other values and the host
// bypass on. A cut editor block restores no parameter; a cut parameter block restores those before
// the cut and sets the one cut to 0.0 (inside every range); the rest keep their values. Only the
// complete 92-byte chunk restores successfully; the host bypass is off after every cut.
TEST_F(ZentrelInstance, TruncatedStatesAtEveryLength)
{
  const std::vector<double> stored{-30.0, 4.0, 6.0, 200.0, 2.0, 40.0, 0.5, 3.0, 0.0, 1.0};
  const std::vector<double> kept{-60.0, 8.0, -6.0, 500.0, 7.0, 70.0, 0.25, 5.0, 1.0, 0.0};
  const std::vector<uint8_t> full = ZentrelState(stored, 1);
  for (size_t length = 0; length < 96; ++length)
  {
    // Each length starts from the kept values with the host bypass on, so a cut that restored
    // nothing would leave them visible.
    MemoryStream moved(ZentrelState(kept, 1));
    ASSERT_EQ(component->setState(&moved), kResultOk);

    MemoryStream cut(std::vector<uint8_t>(full.begin(), full.begin() + static_cast<long>(length)));
    // Only length 92 succeeds; lengths 93 to 95 hold every parameter but only part of the flag,
    // and they still fail.
    EXPECT_EQ(component->setState(&cut), length == 92 ? kResultOk : Steinberg::kResultFalse) << length;
    EXPECT_EQ(cut.ReadsBeforeStart(), 0) << length;
    EXPECT_EQ(controller->getParamNormalized(kHostBypass), 0.0) << length;

    const std::vector<uint8_t> saved = SavedState();
    const std::vector<double> values = SavedValues(saved);
    // Worked example: length 30 gives (30 - 12) / 8 = 2 whole values, so parameters 0 and 1 are
    // restored, 2 becomes 0.0 and 3 to 9 keep their values. Below 12 nothing is restored, and from
    // 92 up all ten are.
    const size_t complete = length < 12 ? 0 : std::min<size_t>((length - 12) / 8, 10);
    for (size_t i = 0; i < 10; ++i)
    {
      double expected = kept[i];
      if (length >= 12 && i < complete)
        expected = stored[i];
      else if (length >= 12 && i == complete)
        expected = 0.0;
      EXPECT_EQ(values[i], expected) << "length " << length << " param " << i;
    }
    // Byte 92 is the first byte of the saved host-bypass flag.
    EXPECT_EQ(saved[92], 0) << "saved host bypass, length " << length;
  }
}

// The typed tests below run through the same fixture once with float samples and once with double
// samples.
template <class Sample>
class ZentrelAudio : public ZentrelInstance
{
};

using SampleTypes = ::testing::Types<float, double>;
TYPED_TEST_SUITE(ZentrelAudio, SampleTypes);

TYPED_TEST(ZentrelAudio, TheFirstSixtyFourFramesAreSilentThenTheSignalArrives)
{
  this->Setup(48000.0, 128, SampleSizeOf<TypeParam>());
  // Blocks of 96 frames stay under the 128-frame maximum set up above.
  const std::vector<TypeParam> out = this->template ProcessSine<TypeParam>(4800, 96);
  for (int i = 0; i < kLatency; ++i)
    ASSERT_EQ(out[i], TypeParam(0)) << i;
  double peak = 0.0;
  // The peak is taken only over the second half, from frame 2400, and its bounds check only that a
  // finite signal of plausible size comes out.
  for (size_t i = 2400; i < out.size(); ++i)
  {
    ASSERT_TRUE(std::isfinite(static_cast<double>(out[i])));
    peak = std::max(peak, std::fabs(static_cast<double>(out[i])));
  }
  EXPECT_GT(peak, 0.01);
  EXPECT_LT(peak, 2.0);
}

TYPED_TEST(ZentrelAudio, HostBypassOutputsTheInputDelayedBySixtyFourFrames)
{
  this->Setup(48000.0, 128, SampleSizeOf<TypeParam>());
  ParameterChanges bypass;
  // The bypass change sits at offset 0 of the first block, so every frame is bypassed.
  bypass.Add(kHostBypass, {{0, 1.0}});
  const std::vector<TypeParam> out = this->template ProcessSine<TypeParam>(960, 96, &bypass);
  for (int i = 0; i < 960; ++i)
  {
    // Both sides compute the sine in double at the same frame index and then cast it, so the
    // bypass must pass the samples through bit for bit, shifted only by kLatency.
    const double x = i < kLatency ? 0.0 : 0.25 * std::sin(2.0 * M_PI * 1000.0 * (i - kLatency) / 48000.0);
    ASSERT_EQ(out[i], static_cast<TypeParam>(x)) << i;
  }
}

// Both ends of the accepted set-ups process: silence for the latency, then finite output that
// carries the signal.
TEST_F(ZentrelInstance, TheSetUpLimitsProcessCorrectly)
{
  struct Case
  {
    double sampleRate;
    int32 maxBlock;
    int nFrames;  // processed in blocks of maxBlock
  };
  // The lowest and highest accepted sample rates, each with the smallest and the largest block:
  // 400 one-frame blocks or a single block of 65536.
  const Case cases[] = {{8000.0, 1, 400}, {8000.0, 65536, 65536}, {768000.0, 1, 400}, {768000.0, 65536, 65536}};
  for (const Case& c : cases)
  {
    Setup(c.sampleRate, c.maxBlock, Vst::kSample64);
    std::vector<double> out;
    const int block = std::min(c.maxBlock, c.nFrames);
    for (int start = 0; start < c.nFrames; start += block)
    {
      BusBuffers<double> main(2, block);
      for (int i = 0; i < block; ++i)
        main.channels[0][i] = main.channels[1][i] = 0.25 * std::sin(2.0 * M_PI * 1000.0 / 48000.0 * (start + i));
      // The output is prefilled with -1.0, so any frame the plug-in leaves unwritten fails the
      // zero and peak checks.
      BusBuffers<double> result(2, block, -1.0);
      // Only the main input bus is passed here; the data carries no sidechain bus.
      std::vector<Vst::AudioBusBuffers> inputs{main.Bus()};
      std::vector<Vst::AudioBusBuffers> outputs{result.Bus()};
      Vst::ProcessData data = MakeProcessData<double>(inputs, outputs, block);
      ASSERT_EQ(processor->process(data), kResultOk) << c.sampleRate << " Hz, block " << c.maxBlock;
      out.insert(out.end(), result.channels[0].begin(), result.channels[0].end());
    }
    double peak = 0.0;
    for (int i = 0; i < c.nFrames; ++i)
    {
      ASSERT_TRUE(std::isfinite(out[i])) << c.sampleRate << " Hz, frame " << i;
      if (i < kLatency)
      {
        ASSERT_EQ(out[i], 0.0) << c.sampleRate << " Hz, frame " << i;
      }
      peak = std::max(peak, std::fabs(out[i]));
    }
    EXPECT_GT(peak, 0.01) << c.sampleRate << " Hz, block " << c.maxBlock;
    EXPECT_LT(peak, 2.0) << c.sampleRate << " Hz, block " << c.maxBlock;
    // Deactivating here lets the next case call setupProcessing on an inactive component.
    processor->setProcessing(false);
    component->setActive(false);
  }
}

// Engaged after a long run of processing, the host bypass outputs the input of 64 frames earlier
// from its first frame: not the audio an earlier bypass left in its delay.
TEST_F(ZentrelInstance, HostBypassEngagedAfterProcessingStartsWithTheLastSixtyFourInputFrames)
{
  // A block of 64 frames equals the latency, so a bypassed block outputs exactly the previous
  // block's input.
  Setup(48000.0, 64, Vst::kSample64);
  ParameterChanges on;
  on.Add(kHostBypass, {{0, 1.0}});
  ParameterChanges off;
  off.Add(kHostBypass, {{0, 0.0}});
  auto run = [&](double level, Vst::IParameterChanges* changes) {
    BusBuffers<double> main(2, 64, level);
    BusBuffers<double> result(2, 64);
    std::vector<Vst::AudioBusBuffers> inputs{main.Bus()};
    std::vector<Vst::AudioBusBuffers> outputs{result.Bus()};
    Vst::ProcessData data = MakeProcessData<double>(inputs, outputs, 64, changes);
    EXPECT_EQ(processor->process(data), kResultOk);
    return result.channels[0];
  };
  run(0.5, &on);  // an earlier bypass
  run(0.5, &off);
  // After the bypass turns off, 200 blocks of 0.1 follow, so the last 64 input frames are all 0.1.
  for (int block = 0; block < 200; ++block)
    run(0.1, nullptr);
  // Engaging at frame 0 must output the preceding 0.1 block rather than the 0.5 left by the
  // earlier bypass, and the next block must output its own 0.2 input.
  EXPECT_EQ(run(0.2, &on), std::vector<double>(64, 0.1));
  EXPECT_EQ(run(0.2, nullptr), std::vector<double>(64, 0.2));
}
} // namespace
} // namespace vst3test
