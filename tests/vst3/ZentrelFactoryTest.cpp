/*
 * Tests the plug-in factory that ZentrelBundle::Factory returns, through the VST3 factory
 * interfaces: the factory and class records it reports, its reference counting and its recreation
 * after the last release, and createInstance for the one class ID with several interfaces, wrong
 * IDs, a missing interface and two threads. Each test takes a reference with Factory() and
 * releases it at the end, so the count is back at zero between tests. The helpers move class IDs
 * between std::array and TUID form and query interfaces, leaving the caller one reference to
 * release. main installs ZentrelBundle as the global test environment.
 */
#include "ZentrelBundle.h"

#include "config.h"

#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstcomponent.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace vst3test
{
namespace
{
using Steinberg::FUnknown;
using Steinberg::IPluginFactory;
using Steinberg::IPluginFactory2;
using Steinberg::IPluginFactory3;
using Steinberg::kResultOk;
using Steinberg::PClassInfo2;
using Steinberg::PClassInfoW;
using Steinberg::PFactoryInfo;
namespace Vst = Steinberg::Vst;

// The one class ID the factory serves, compared byte for byte with getClassInfo2's record and
// passed to createInstance.
const std::array<uint8_t, 16> kClassID = {0xF2, 0xAE, 0xE7, 0x0D, 0x00, 0xDE, 0x4F, 0x4E,
                                          0x46, 0x77, 0x79, 0x6E, 0x5A, 0x54, 0x4C, 0x31};


// TUID is a 16-byte array, so a plain copy converts in either direction; BytesOf returns a value
// that EXPECT_EQ can compare and print.
void CopyID(const std::array<uint8_t, 16>& bytes, Steinberg::TUID cid)
{
  std::memcpy(cid, bytes.data(), 16);
}

std::array<uint8_t, 16> BytesOf(const Steinberg::TUID cid)
{
  std::array<uint8_t, 16> bytes{};
  std::memcpy(bytes.data(), cid, 16);
  return bytes;
}

template <class Interface>
Interface* Query(FUnknown* object)
{
  void* obj = nullptr;
  // A successful queryInterface adds a reference that the caller must release; a failed query
  // yields null.
  return object->queryInterface(Interface::iid, &obj) == kResultOk ? static_cast<Interface*>(obj) : nullptr;
}

struct Records
{
  PFactoryInfo factory;
  PClassInfo2 cls;
  PClassInfoW unicode;
};

// Reads the factory record and both records of class 0, and expects exactly one class.
// IPluginFactory3 is queried for the extended records and released again, so the caller's
// reference count is unchanged.
Records ReadRecords(IPluginFactory* factory)
{
  Records records{};
  EXPECT_EQ(factory->getFactoryInfo(&records.factory), kResultOk);
  EXPECT_EQ(factory->countClasses(), 1);
  IPluginFactory3* factory3 = Query<IPluginFactory3>(factory);
  EXPECT_NE(factory3, nullptr);
  EXPECT_EQ(factory3->getClassInfo2(0, &records.cls), kResultOk);
  EXPECT_EQ(factory3->getClassInfoUnicode(0, &records.unicode), kResultOk);
  factory3->release();
  return records;
}

bool SameBytes(const void* a, const void* b, size_t n)
{
  return std::memcmp(a, b, n) == 0;
}

TEST(ZentrelFactory, OffersOneAudioEffectClassWithItsRecords)
{
  IPluginFactory* factory = ZentrelBundle::Factory();
  const Records r = ReadRecords(factory);
  // The records were copied by value, so they can still be checked after this release.
  factory->release();

  EXPECT_STREQ(r.factory.vendor, "Ferrowyn");
  EXPECT_STREQ(r.factory.url, zentrel_config::kVendorURL);
  EXPECT_STREQ(r.factory.email, zentrel_config::kVendorEmail);
  EXPECT_EQ(r.factory.flags, 16);

  EXPECT_EQ(BytesOf(r.cls.cid), kClassID);
  EXPECT_EQ(r.cls.cardinality, 0x7FFFFFFF);
  EXPECT_STREQ(r.cls.category, "Audio Module Class");
  EXPECT_STREQ(r.cls.name, "Zentrel");
  EXPECT_EQ(r.cls.classFlags, 2u);
  EXPECT_STREQ(r.cls.subCategories, "Fx|Dynamics");
  EXPECT_STREQ(r.cls.vendor, "");
  EXPECT_STREQ(r.cls.version, "1.0.0");
  EXPECT_STREQ(r.cls.sdkVersion, "VST 3.7.6");

  // The UTF-16 record must carry the same name and version strings as the 8-bit one.
  EXPECT_EQ(std::u16string(r.unicode.name), u"Zentrel");
  EXPECT_EQ(std::u16string(r.unicode.version), u"1.0.0");
  EXPECT_EQ(std::u16string(r.unicode.sdkVersion), u"VST 3.7.6");
}

TEST(ZentrelFactory, RepeatedCallsShareOneFactoryAndAReleasedOneComesBackTheSame)
{
  IPluginFactory* first = ZentrelBundle::Factory();
  IPluginFactory* second = ZentrelBundle::Factory();
  EXPECT_EQ(first, second);
  // The two Factory() calls hold 2 references, so addRef reports 3; release brings it back to 2,
  // ReadRecords leaves it there, and the next two releases give 1 and then 0.
  EXPECT_EQ(first->addRef(), 3u);
  first->release();
  const Records before = ReadRecords(first);
  EXPECT_EQ(second->release(), 1u);
  EXPECT_EQ(first->release(), 0u);

  // With the count at zero, Factory() must hand out a factory again with one reference, and its
  // three records must match the earlier ones as whole structs.
  IPluginFactory* fresh = ZentrelBundle::Factory();
  const Records after = ReadRecords(fresh);
  EXPECT_TRUE(SameBytes(&before.factory, &after.factory, sizeof(PFactoryInfo)));
  EXPECT_TRUE(SameBytes(&before.cls, &after.cls, sizeof(PClassInfo2)));
  EXPECT_TRUE(SameBytes(&before.unicode, &after.unicode, sizeof(PClassInfoW)));
  EXPECT_EQ(fresh->release(), 0u);
}

TEST(ZentrelFactory, CreatesADistinctInstanceForEachRequestedInterface)
{
  IPluginFactory* factory = ZentrelBundle::Factory();
  Steinberg::TUID cid;
  CopyID(kClassID, cid);
  // Whatever interface is requested, the created object must also answer IAudioProcessor.
  const Steinberg::FUID* interfaces[] = {&Vst::IComponent::iid, &Vst::IAudioProcessor::iid,
                                        &Vst::IEditController::iid, &FUnknown::iid};
  std::vector<FUnknown*> instances;
  for (const Steinberg::FUID* iid : interfaces)
  {
    void* obj = nullptr;
    ASSERT_EQ(factory->createInstance(cid, *iid, &obj), kResultOk);
    ASSERT_NE(obj, nullptr);
    auto* unknown = static_cast<FUnknown*>(obj);
    Vst::IAudioProcessor* processor = Query<Vst::IAudioProcessor>(unknown);
    ASSERT_NE(processor, nullptr);
    // The host holds exactly one reference: the query's goes, then the created one.
    EXPECT_EQ(processor->release(), 1u);
    // The IAudioProcessor pointer is kept as the object's identity for the distinctness check and
    // for the last release.
    instances.push_back(processor);
  }
  for (size_t i = 0; i < instances.size(); ++i)
    for (size_t j = i + 1; j < instances.size(); ++j)
      EXPECT_NE(instances[i], instances[j]);
  for (FUnknown* instance : instances)
    EXPECT_EQ(instance->release(), 0u);
  factory->release();
}

TEST(ZentrelFactory, AClassIDThatDiffersInAnyByteCreatesNothing)
{
  IPluginFactory* factory = ZentrelBundle::Factory();
  for (size_t i = 0; i < kClassID.size(); ++i)
  {
    std::array<uint8_t, 16> wrong = kClassID;
    wrong[i] ^= 0x01;
    Steinberg::TUID cid;
    CopyID(wrong, cid);
    // obj starts non-null, so the check below proves that createInstance writes null on failure.
    void* obj = reinterpret_cast<void*>(1);
    EXPECT_EQ(factory->createInstance(cid, Vst::IComponent::iid, &obj), -1) << i;
    EXPECT_EQ(obj, nullptr) << i;
  }
  factory->release();
}

TEST(ZentrelFactory, AnInterfaceTheObjectLacksCreatesNothing)
{
  IPluginFactory* factory = ZentrelBundle::Factory();
  Steinberg::TUID cid;
  CopyID(kClassID, cid);
  void* obj = reinterpret_cast<void*>(1);
  EXPECT_EQ(factory->createInstance(cid, Vst::IComponentHandler::iid, &obj), -1);
  EXPECT_EQ(obj, nullptr);
  factory->release();
}

TEST(ZentrelFactory, InstancesCreatedFromTwoThreadsAreSeparateAndWork)
{
  IPluginFactory* factory = ZentrelBundle::Factory();
  Steinberg::TUID cid;
  CopyID(kClassID, cid);
  constexpr int kPerThread = 8;
  // Each thread fills only its own vector; the factory is the only thing both threads share.
  std::vector<Vst::IComponent*> created[2];
  auto create = [&](std::vector<Vst::IComponent*>& out) {
    for (int i = 0; i < kPerThread; ++i)
    {
      void* obj = nullptr;
      if (factory->createInstance(cid, Vst::IComponent::iid, &obj) == kResultOk)
        out.push_back(static_cast<Vst::IComponent*>(obj));
    }
  };
  std::thread a(create, std::ref(created[0]));
  std::thread b(create, std::ref(created[1]));
  a.join();
  b.join();

  ASSERT_EQ(created[0].size() + created[1].size(), 2u * kPerThread);
  std::vector<Vst::IComponent*> all(created[0]);
  all.insert(all.end(), created[1].begin(), created[1].end());
  // Sorting puts equal pointers next to each other, so if adjacent_find finds none, every instance
  // is distinct.
  std::sort(all.begin(), all.end());
  EXPECT_EQ(std::adjacent_find(all.begin(), all.end()), all.end());
  for (Vst::IComponent* component : all)
  {
    // Each component must initialise and must come from the factory holding exactly one reference.
    EXPECT_EQ(component->initialize(nullptr), kResultOk);
    EXPECT_EQ(component->release(), 0u);
  }
  factory->release();
}
} // namespace
} // namespace vst3test

int main(int argc, char** argv)
{
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::AddGlobalTestEnvironment(new vst3test::ZentrelBundle);
  return RUN_ALL_TESTS();
}
