/*
 * Tests CPluginFactory with a small reference-counted component whose create function counts
 * constructions and live instances in an InstanceLog, passed as the registered context. The tests
 * cover the factory's own reference count and the global gPluginFactory pointer it clears on
 * destruction, and the interfaces queryInterface offers. They also cover the factory and class
 * records in plain, extended and UTF-16 form, and createInstance's results for a wrong class ID,
 * an unsupported interface and a failing create function. The AcquiredFactory tests check that
 * AcquirePluginFactory builds and registers the global factory once, even when several threads
 * call it first at the same time, and builds it anew after the last release.
 */
#include "PluginFactory.h"

#include "pluginterfaces/vst/ivstcomponent.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <new>
#include <stdexcept>
#include <thread>
#include <vector>

using namespace Steinberg;

namespace
{
// What the test component's create function and destructor report back, through the registered context.
struct InstanceLog
{
  // created only grows; alive drops in the destructor, so alive 0 shows every instance was
  // destroyed.
  int created = 0;
  int alive = 0;
};

// The smallest plug-in class: a reference-counted IPluginBase that reports its life to an InstanceLog.
class TestComponent final : public IPluginBase
{
public:
  explicit TestComponent(InstanceLog& log) : mLog(log)
  {
    ++mLog.created;
    ++mLog.alive;
  }

  tresult PLUGIN_API queryInterface(const TUID iid, void** obj) override
  {
    // Only FUnknown and IPluginBase are answered; any other ID, such as IComponent, gets
    // kNoInterface, which the unsupported-interface test relies on.
    if (FUnknownPrivate::iidEqual(iid, FUnknown::iid) || FUnknownPrivate::iidEqual(iid, IPluginBase::iid))
    {
      // The returned pointer carries its own reference, which the caller must release.
      addRef();
      *obj = static_cast<IPluginBase*>(this);
      return kResultOk;
    }
    *obj = nullptr;
    return kNoInterface;
  }
  uint32 PLUGIN_API addRef() override { return ++mRefCount; }
  uint32 PLUGIN_API release() override
  {
    // The count starts at 1 from construction. The new count is kept in a local so it can still be
    // returned after delete this.
    const uint32 remaining = --mRefCount;
    if (remaining == 0)
      delete this;
    return remaining;
  }
  tresult PLUGIN_API initialize(FUnknown*) override { return kResultOk; }
  tresult PLUGIN_API terminate() override { return kResultOk; }

private:
  // Private, so an instance can only be destroyed through release.
  ~TestComponent() { --mLog.alive; }

  InstanceLog& mLog;
  // Atomic so that addRef and release called from different threads do not lose counts.
  std::atomic<uint32> mRefCount{1};
};

FUnknown* CreateTestComponent(void* context)
{
  // The registered context must point to an InstanceLog that outlives every instance created with
  // it.
  return static_cast<IPluginBase*>(new TestComponent(*static_cast<InstanceLog*>(context)));
}

FUnknown* CreateNothing(void*)
{
  return nullptr;
}

// The two throwing functions let the factory's exception handling be checked: a runtime_error is
// expected as kInternalError and bad_alloc as kOutOfMemory.
FUnknown* CreateThrowing(void*)
{
  throw std::runtime_error("constructor failed");
}

FUnknown* CreateOutOfMemory(void*)
{
  throw std::bad_alloc();
}

const PFactoryInfo kFactoryInfo("Test Vendor", "https://vendor.example", "mailto:info@vendor.example",
                                PFactoryInfo::kUnicode);

PClassInfo2 EffectClass()
{
  const FUID cid(0x01020304, 0x05060708, 0x090A0B0C, 0x0D0E0F10);
  // Many-instances cardinality, class flags 2 and an empty vendor, which the UTF-16 record must
  // also show as empty.
  return PClassInfo2(cid.toTUID(), PClassInfo::kManyInstances, "Audio Module Class", "Tiny Effect", 2, "Fx|Dynamics", "",
                     "1.2.3", "VST 3.7.2");
}

PClassInfo2 ControllerClass()
{
  const FUID cid(0xA0A1A2A3, 0xB0B1B2B3, 0xC0C1C2C3, 0xD0D1D2D3);
  // Cardinality 1 and its own vendor, so every field the class-info test reads differs from the
  // effect record.
  return PClassInfo2(cid.toTUID(), 1, "Component Controller Class",
                     "Tiny Controller", 0, "", "Other Vendor", "0.9", "VST 3.7.2");
}

// A non-null value a test puts in the out pointer, so it can see that a failing call wrote nullptr
// over it.
void* const kUntouched = reinterpret_cast<void*>(0x1);

// A factory with the effect class registered, released when the fixture ends.
class FactoryWithEffect : public ::testing::Test
{
protected:
  void SetUp() override
  {
    mFactory = new CPluginFactory(kFactoryInfo);
    const PClassInfo2 effect = EffectClass();
    // mLog is the context, so each test can read how many instances were created and how many are
    // still alive.
    ASSERT_TRUE(mFactory->registerClass(&effect, CreateTestComponent, &mLog));
  }
  // Drops the construction reference; instances that a test creates are released by that test.
  void TearDown() override { mFactory->release(); }

  tresult create(FIDString cid, FIDString iid, void** obj) { return mFactory->createInstance(cid, iid, obj); }

  CPluginFactory* mFactory = nullptr;
  InstanceLog mLog;
};
}  // namespace

TEST(PluginFactory, ReferenceCountStartsAtOneAndTheLastReleaseDestroysIt)
{
  auto* factory = new CPluginFactory(kFactoryInfo);
  // The construction reference counts as one, so the first addRef returns 2.
  EXPECT_EQ(factory->addRef(), 2u);
  EXPECT_EQ(factory->addRef(), 3u);
  EXPECT_EQ(factory->release(), 2u);
  EXPECT_EQ(factory->release(), 1u);
  EXPECT_EQ(factory->release(), 0u);
}

TEST(PluginFactory, DestroyingTheGlobalFactoryClearsTheGlobalPointer)
{
  // Assigning the new factory to gPluginFactory lets its destructor find itself as the global.
  gPluginFactory = new CPluginFactory(kFactoryInfo);
  gPluginFactory->addRef();
  // A matched addRef and release leaves the factory alive and the pointer set; only the final
  // release clears it.
  gPluginFactory->release();
  EXPECT_NE(gPluginFactory, nullptr);
  gPluginFactory->release();
  EXPECT_EQ(gPluginFactory, nullptr);
}

TEST(PluginFactory, DestroyingAnotherFactoryLeavesTheGlobalPointerAlone)
{
  gPluginFactory = new CPluginFactory(kFactoryInfo);
  // This factory is not the global one, so destroying it must leave gPluginFactory as it is.
  auto* other = new CPluginFactory(kFactoryInfo);
  other->release();
  EXPECT_NE(gPluginFactory, nullptr);
  gPluginFactory->release();
  EXPECT_EQ(gPluginFactory, nullptr);
}

TEST(PluginFactory, OffersAllThreeFactoryInterfacesAndFUnknown)
{
  auto* factory = new CPluginFactory(kFactoryInfo);
  for (const FUID* iid : {&FUnknown::iid, &IPluginFactory::iid, &IPluginFactory2::iid, &IPluginFactory3::iid})
  {
    void* obj = nullptr;
    ASSERT_EQ(factory->queryInterface(*iid, &obj), kResultOk);
    // Every accepted ID yields the same IPluginFactory3 pointer, and each call's reference is
    // released before the next ID is tried.
    EXPECT_EQ(obj, static_cast<IPluginFactory3*>(factory));
    EXPECT_EQ(factory->release(), 1u) << "queryInterface adds one reference";
  }
  void* obj = kUntouched;
  EXPECT_EQ(factory->queryInterface(Vst::IComponent::iid, &obj), kNoInterface);
  // On failure the out pointer is set to nullptr, overwriting the sentinel.
  EXPECT_EQ(obj, nullptr);
  EXPECT_EQ(factory->release(), 0u);
}

TEST(PluginFactory, ReturnsACopyOfItsFactoryInfo)
{
  auto* factory = new CPluginFactory(kFactoryInfo);
  PFactoryInfo info;
  ASSERT_EQ(factory->getFactoryInfo(&info), kResultOk);
  // The factory info is compared byte for byte with the record passed to the constructor.
  EXPECT_EQ(std::memcmp(&info, &kFactoryInfo, sizeof(PFactoryInfo)), 0);
  EXPECT_STREQ(info.vendor, "Test Vendor");
  // kUnicode is the flag bit with value 16.
  EXPECT_EQ(info.flags, 16);
  factory->release();
}

TEST(PluginFactory, ClassInfoInAllThreeFormsMatchesTheRegisteredRecords)
{
  auto* factory = new CPluginFactory(kFactoryInfo);
  const PClassInfo2 effect = EffectClass();
  const PClassInfo2 controller = ControllerClass();
  InstanceLog log;
  ASSERT_TRUE(factory->registerClass(&effect, CreateTestComponent, &log));
  ASSERT_TRUE(factory->registerClass(&controller, CreateTestComponent, &log));
  ASSERT_EQ(factory->countClasses(), 2);

  PClassInfo info;
  // Records are indexed in registration order, so index 1 is the controller.
  ASSERT_EQ(factory->getClassInfo(1, &info), kResultOk);
  EXPECT_EQ(std::memcmp(info.cid, controller.cid, sizeof(TUID)), 0);
  EXPECT_EQ(info.cardinality, 1);
  EXPECT_STREQ(info.category, "Component Controller Class");
  EXPECT_STREQ(info.name, "Tiny Controller");

  PClassInfo2 info2;
  ASSERT_EQ(factory->getClassInfo2(0, &info2), kResultOk);
  // getClassInfo2 returns the registered record byte for byte.
  EXPECT_EQ(std::memcmp(&info2, &effect, sizeof(PClassInfo2)), 0);

  PClassInfoW unicode;
  ASSERT_EQ(factory->getClassInfoUnicode(0, &unicode), kResultOk);
  EXPECT_EQ(std::memcmp(unicode.cid, effect.cid, sizeof(TUID)), 0);
  EXPECT_EQ(unicode.cardinality, PClassInfo::kManyInstances);
  EXPECT_STREQ(unicode.category, "Audio Module Class");
  EXPECT_EQ(std::u16string(unicode.name), u"Tiny Effect");
  EXPECT_EQ(unicode.classFlags, 2u);
  EXPECT_STREQ(unicode.subCategories, "Fx|Dynamics");
  EXPECT_EQ(std::u16string(unicode.vendor), u"");
  EXPECT_EQ(std::u16string(unicode.version), u"1.2.3");
  EXPECT_EQ(std::u16string(unicode.sdkVersion), u"VST 3.7.2");
  // The same output struct is reused; the controller's vendor replaces the effect's empty one.
  ASSERT_EQ(factory->getClassInfoUnicode(1, &unicode), kResultOk);
  EXPECT_EQ(std::u16string(unicode.name), u"Tiny Controller");
  EXPECT_EQ(std::u16string(unicode.vendor), u"Other Vendor");

  // -1 and 2, one past the last of the two records, are both rejected by all three getters.
  for (int32 index : {-1, 2})
  {
    EXPECT_EQ(factory->getClassInfo(index, &info), kInvalidArgument) << index;
    EXPECT_EQ(factory->getClassInfo2(index, &info2), kInvalidArgument) << index;
    EXPECT_EQ(factory->getClassInfoUnicode(index, &unicode), kInvalidArgument) << index;
  }
  factory->release();
}

TEST(PluginFactory, ClassInfoUnicodeKeepsFullLengthFieldsInsideTheRecord)
{
  PClassInfo2 record = EffectClass();
  // Fills the whole name and SDK-version fields with no terminator, so the conversion has to stop
  // at the end of each field.
  std::memset(record.name, 'n', sizeof(record.name));
  std::memset(record.sdkVersion, 's', sizeof(record.sdkVersion));
  auto* factory = new CPluginFactory(kFactoryInfo);
  InstanceLog log;
  ASSERT_TRUE(factory->registerClass(&record, CreateTestComponent, &log));

  PClassInfoW unicode;
  ASSERT_EQ(factory->getClassInfoUnicode(0, &unicode), kResultOk);
  // The result keeps one unit fewer than the field for the terminator, and classFlags still
  // reading 2 shows that the fields next to them were not overwritten.
  EXPECT_EQ(std::u16string(unicode.name), std::u16string(PClassInfo::kNameSize - 1, u'n'));
  EXPECT_EQ(std::u16string(unicode.sdkVersion), std::u16string(PClassInfoW::kVersionSize - 1, u's'));
  EXPECT_EQ(unicode.classFlags, 2u);
  factory->release();
}

TEST(PluginFactory, RegisterClassRejectsAMissingRecordOrCreateFunction)
{
  auto* factory = new CPluginFactory(kFactoryInfo);
  const PClassInfo2 effect = EffectClass();
  // A null record or a null create function is refused, and no class is counted.
  EXPECT_FALSE(factory->registerClass(nullptr, CreateTestComponent, nullptr));
  EXPECT_FALSE(factory->registerClass(&effect, nullptr, nullptr));
  EXPECT_EQ(factory->countClasses(), 0);
  factory->release();
}

TEST_F(FactoryWithEffect, CreatesADistinctInstanceForEachCallWithTheRegisteredContext)
{
  const PClassInfo2 effect = EffectClass();
  void* first = nullptr;
  void* second = nullptr;
  ASSERT_EQ(create(effect.cid, IPluginBase::iid, &first), kResultOk);
  ASSERT_EQ(create(effect.cid, IPluginBase::iid, &second), kResultOk);
  EXPECT_NE(first, nullptr);
  EXPECT_NE(first, second);
  EXPECT_EQ(mLog.created, 2);

  auto* component = static_cast<IPluginBase*>(first);
  EXPECT_EQ(component->initialize(nullptr), kResultOk);
  // Release returning 0 shows that the factory kept no reference to the instances it returned.
  EXPECT_EQ(component->release(), 0u) << "the host holds the only reference";
  EXPECT_EQ(static_cast<IPluginBase*>(second)->release(), 0u);
  EXPECT_EQ(mLog.alive, 0);
}

TEST_F(FactoryWithEffect, AClassIdThatDiffersInAnyByteCreatesNothing)
{
  const PClassInfo2 effect = EffectClass();
  for (size_t byte = 0; byte < sizeof(TUID); ++byte)
  {
    TUID cid;
    std::memcpy(cid, effect.cid, sizeof(TUID));
    // Flips the lowest bit of one byte at a time, over all sixteen bytes of the class ID.
    cid[byte] = static_cast<char>(cid[byte] ^ 0x01);
    void* obj = kUntouched;
    EXPECT_EQ(create(cid, IPluginBase::iid, &obj), kNoInterface) << "byte " << byte;
    EXPECT_EQ(obj, nullptr) << "byte " << byte;
  }
  // The create function ran for none of the changed IDs.
  EXPECT_EQ(mLog.created, 0);
}

TEST_F(FactoryWithEffect, AnUnsupportedInterfaceDestroysTheNewInstance)
{
  const PClassInfo2 effect = EffectClass();
  void* obj = kUntouched;
  EXPECT_EQ(create(effect.cid, Vst::IComponent::iid, &obj), kNoInterface);
  EXPECT_EQ(obj, nullptr);
  // The factory called the create function and then destroyed the instance when it lacked the
  // requested interface.
  EXPECT_EQ(mLog.created, 1);
  EXPECT_EQ(mLog.alive, 0);
}

TEST(PluginFactory, ACreateFunctionThatFailsGivesAnErrorAndNull)
{
  struct Case
  {
    CPluginFactory::CreateFunction create;
    tresult result;
  };
  const Case cases[] = {
    {CreateNothing, kNoInterface},
    {CreateThrowing, kInternalError},
    {CreateOutOfMemory, kOutOfMemory},
  };
  for (const Case& c : cases)
  {
    auto* factory = new CPluginFactory(kFactoryInfo);
    const PClassInfo2 effect = EffectClass();
    ASSERT_TRUE(factory->registerClass(&effect, c.create, nullptr));
    void* obj = kUntouched;
    EXPECT_EQ(factory->createInstance(effect.cid, IPluginBase::iid, &obj), c.result);
    EXPECT_EQ(obj, nullptr);
    factory->release();
  }
}

namespace
{
// Atomic because the concurrent test calls RegisterEffect from several threads; it counts how
// often registration runs.
std::atomic<int> gRegisterCalls{0};

void RegisterEffect(CPluginFactory& factory)
{
  ++gRegisterCalls;
  const PClassInfo2 effect = EffectClass();
  // Registers with CreateNothing because these tests never create instances.
  factory.registerClass(&effect, CreateNothing, nullptr);
}

// Starts every test from a process without a factory.
class AcquiredFactory : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // Each test needs a process with no global factory; TearDown checks that the test released
    // everything it acquired.
    ASSERT_EQ(gPluginFactory, nullptr);
    gRegisterCalls = 0;
  }
  void TearDown() override { EXPECT_EQ(gPluginFactory, nullptr) << "every reference was released"; }
};
}  // namespace

TEST_F(AcquiredFactory, LaterCallsReturnTheSameFactoryWithOneMoreReference)
{
  CPluginFactory* first = AcquirePluginFactory(kFactoryInfo, RegisterEffect);
  CPluginFactory* second = AcquirePluginFactory(kFactoryInfo, RegisterEffect);
  EXPECT_EQ(first, gPluginFactory);
  EXPECT_EQ(second, first);
  // The second call only added a reference to the existing factory, which is why it takes two
  // releases to reach 0.
  EXPECT_EQ(gRegisterCalls, 1);
  EXPECT_EQ(first->countClasses(), 1);
  EXPECT_EQ(first->release(), 1u);
  EXPECT_EQ(first->release(), 0u);
}

TEST_F(AcquiredFactory, AfterTheLastReleaseANewFactoryHasTheSameRecords)
{
  CPluginFactory* first = AcquirePluginFactory(kFactoryInfo, RegisterEffect);
  PClassInfo2 firstClass;
  ASSERT_EQ(first->getClassInfo2(0, &firstClass), kResultOk);
  first->release();
  ASSERT_EQ(gPluginFactory, nullptr);

  CPluginFactory* renewed = AcquirePluginFactory(kFactoryInfo, RegisterEffect);
  EXPECT_EQ(gPluginFactory, renewed);
  // Registration ran again for the new factory because the last release destroyed the old one.
  EXPECT_EQ(gRegisterCalls, 2);
  PFactoryInfo info;
  PClassInfo2 renewedClass;
  ASSERT_EQ(renewed->getFactoryInfo(&info), kResultOk);
  ASSERT_EQ(renewed->countClasses(), 1);
  ASSERT_EQ(renewed->getClassInfo2(0, &renewedClass), kResultOk);
  EXPECT_EQ(std::memcmp(&info, &kFactoryInfo, sizeof(PFactoryInfo)), 0);
  EXPECT_EQ(std::memcmp(&renewedClass, &firstClass, sizeof(PClassInfo2)), 0);
  renewed->release();
}

TEST_F(AcquiredFactory, ConcurrentFirstCallsShareOneFactory)
{
  constexpr int kThreads = 8;
  std::vector<CPluginFactory*> results(kThreads, nullptr);
  // All threads spin on this flag until every thread has started, so their first calls overlap.
  std::atomic<bool> go{false};
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i)
  {
    threads.emplace_back([&, i] {
      while (!go)
        std::this_thread::yield();
      results[static_cast<size_t>(i)] = AcquirePluginFactory(kFactoryInfo, RegisterEffect);
    });
  }
  go = true;
  for (std::thread& thread : threads)
    thread.join();

  // Registration ran once and every thread got the same pointer; releasing each thread's reference
  // once leaves the global at nullptr for TearDown.
  EXPECT_EQ(gRegisterCalls, 1);
  for (CPluginFactory* result : results)
    EXPECT_EQ(result, gPluginFactory);
  for (CPluginFactory* result : results)
    result->release();
}
