/*
 * Implements the module's class factory and the process-wide pointer to it. AcquirePluginFactory
 * builds the factory and registers its classes. Each registered entry keeps its record, a UTF-16
 * copy made at registration, and a create function with its context. After that, the getClassInfo
 * calls and createInstance only read the list. The factory's lifetime is its atomic reference
 * count. gFactoryMutex ties that count to gPluginFactory: the destructor unpublishes the factory
 * under the lock, and AcquirePluginFactory reuses the published factory only if addRefIfAlive can
 * still add a reference.
 */
#include "PluginFactory.h"

#include "EntryGuard.h"
#include "Utf16.h"

#include <cstring>
#include <mutex>
#include <new>

Steinberg::CPluginFactory* gPluginFactory = nullptr;

namespace Steinberg {

namespace {

// Guards gPluginFactory: publishing a new factory and clearing a destroyed one.
std::mutex gFactoryMutex;

// Builds the wide record once per class, so getClassInfoUnicode only copies it. The identifier,
// category and subcategories are byte copies; only the four text fields are converted, each cut to
// the size of its wide field.
PClassInfoW MakeUnicodeInfo(const PClassInfo2& info)
{
  PClassInfoW unicode;
  std::memcpy(unicode.cid, info.cid, sizeof(TUID));
  unicode.cardinality = info.cardinality;
  std::memcpy(unicode.category, info.category, sizeof(unicode.category));
  unicode.classFlags = info.classFlags;
  std::memcpy(unicode.subCategories, info.subCategories, sizeof(unicode.subCategories));
  CopyUtf8ToUtf16(info.name, sizeof(info.name), unicode.name, PClassInfo::kNameSize);
  CopyUtf8ToUtf16(info.vendor, sizeof(info.vendor), unicode.vendor, PClassInfoW::kVendorSize);
  CopyUtf8ToUtf16(info.version, sizeof(info.version), unicode.version, PClassInfoW::kVersionSize);
  CopyUtf8ToUtf16(info.sdkVersion, sizeof(info.sdkVersion), unicode.sdkVersion, PClassInfoW::kVersionSize);
  return unicode;
}

} // namespace

CPluginFactory::CPluginFactory(const PFactoryInfo& info)
: mFactoryInfo(info)
{
}

CPluginFactory::~CPluginFactory()
{
  std::lock_guard<std::mutex> lock(gFactoryMutex);
  // Compared before clearing because, by the time the last release gets here, AcquirePluginFactory
  // may already have published a newer factory, and that one must stay.
  if (gPluginFactory == this)
    gPluginFactory = nullptr;
}

bool CPluginFactory::registerClass(const PClassInfo2* info, CreateFunction createFunc, void* context)
{
  if (!info || !createFunc)
    return false;
  try
  {
    mClasses.push_back({*info, MakeUnicodeInfo(*info), createFunc, context});
  }
  catch (const std::bad_alloc&)
  {
    return false;
  }
  return true;
}

tresult PLUGIN_API CPluginFactory::queryInterface(const TUID iid, void** obj)
{
  if (!obj)
    return kInvalidArgument;
  if (FUnknownPrivate::iidEqual(iid, FUnknown::iid) || FUnknownPrivate::iidEqual(iid, IPluginFactory::iid)
      || FUnknownPrivate::iidEqual(iid, IPluginFactory2::iid) || FUnknownPrivate::iidEqual(iid, IPluginFactory3::iid))
  {
    addRef();
    *obj = static_cast<IPluginFactory3*>(this);
    return kResultOk;
  }
  *obj = nullptr;
  return kNoInterface;
}

uint32 PLUGIN_API CPluginFactory::addRef()
{
  return ++mRefCount;
}

uint32 PLUGIN_API CPluginFactory::release()
{
  const uint32 remaining = --mRefCount;
  if (remaining == 0)
    delete this;
  return remaining;
}

bool CPluginFactory::addRefIfAlive()
{
  uint32 count = mRefCount.load();
  // A loop rather than a plain increment: once another thread has taken the count to zero the
  // destructor is on its way, and raising the count would hand out a dying factory.
  // compare_exchange_weak reloads count on failure, so a concurrent change or a spurious failure
  // just retries with the fresh value.
  while (count != 0)
  {
    if (mRefCount.compare_exchange_weak(count, count + 1))
      return true;
  }
  return false;
}

tresult PLUGIN_API CPluginFactory::getFactoryInfo(PFactoryInfo* info)
{
  if (!info)
    return kInvalidArgument;
  *info = mFactoryInfo;
  return kResultOk;
}

int32 PLUGIN_API CPluginFactory::countClasses()
{
  return static_cast<int32>(mClasses.size());
}

const CPluginFactory::RegisteredClass* CPluginFactory::classAt(int32 index) const
{
  // Index check shared by the three getClassInfo calls: a negative index, or one at or past
  // countClasses, gives null and so kInvalidArgument.
  if (index < 0 || static_cast<size_t>(index) >= mClasses.size())
    return nullptr;
  return &mClasses[static_cast<size_t>(index)];
}

tresult PLUGIN_API CPluginFactory::getClassInfo(int32 index, PClassInfo* info)
{
  const RegisteredClass* entry = classAt(index);
  if (!entry || !info)
    return kInvalidArgument;
  // Only the fields the older record has are copied out of the stored PClassInfo2.
  std::memcpy(info->cid, entry->info.cid, sizeof(TUID));
  info->cardinality = entry->info.cardinality;
  std::memcpy(info->category, entry->info.category, sizeof(info->category));
  std::memcpy(info->name, entry->info.name, sizeof(info->name));
  return kResultOk;
}

tresult PLUGIN_API CPluginFactory::getClassInfo2(int32 index, PClassInfo2* info)
{
  const RegisteredClass* entry = classAt(index);
  if (!entry || !info)
    return kInvalidArgument;
  *info = entry->info;
  return kResultOk;
}

tresult PLUGIN_API CPluginFactory::getClassInfoUnicode(int32 index, PClassInfoW* info)
{
  const RegisteredClass* entry = classAt(index);
  if (!entry || !info)
    return kInvalidArgument;
  *info = entry->unicodeInfo;
  return kResultOk;
}

// The factory offers nothing that needs the host's context.
tresult PLUGIN_API CPluginFactory::setHostContext(FUnknown*)
{
  return kNotImplemented;
}

const CPluginFactory::RegisteredClass* CPluginFactory::findClass(FIDString cid) const
{
  for (const RegisteredClass& entry : mClasses)
  {
    if (FUnknownPrivate::iidEqual(entry.info.cid, cid))
      return &entry;
  }
  return nullptr;
}

tresult PLUGIN_API CPluginFactory::createInstance(FIDString cid, FIDString iid, void** obj)
{
  if (!obj)
    return kInvalidArgument;
  *obj = nullptr;
  if (!cid || !iid)
    return kInvalidArgument;

  const RegisteredClass* entry = findClass(cid);
  if (!entry)
    return kNoInterface;

  // A create function that throws (out of memory, a failing constructor) must not unwind into the host.
  FUnknown* instance = nullptr;
  const tresult created = vst3guard::Result([&] {
    instance = entry->create(entry->context);
    return kResultOk;
  });
  if (created != kResultOk)
    return created;
  if (!instance)
    return kNoInterface;

  // The host keeps the reference that queryInterface adds; the creation reference goes.
  const tresult result = instance->queryInterface(iid, obj);
  // Released whether or not the query succeeded, so an instance whose interface is refused is not
  // kept alive by its creation reference.
  instance->release();
  if (result != kResultOk)
  {
    *obj = nullptr;
    return kNoInterface;
  }
  return kResultOk;
}

CPluginFactory* AcquirePluginFactory(const PFactoryInfo& info, void (*registerClasses)(CPluginFactory&))
{
  // Locking or registering can throw; the host then gets no factory.
  return vst3guard::Value<CPluginFactory*>(nullptr, [&]() -> CPluginFactory* {
    std::lock_guard<std::mutex> lock(gFactoryMutex);
    // Reused only while its count can still grow; a factory whose count reached zero, and which is
    // waiting for its destructor's lock, is passed over and replaced.
    if (gPluginFactory && gPluginFactory->addRefIfAlive())
      return gPluginFactory;

    auto* factory = new (std::nothrow) CPluginFactory(info);
    if (!factory)
      return nullptr;
    // Classes are registered under the lock and before the pointer is published, so no other
    // caller can see a factory with a partial class list.
    registerClasses(*factory);
    gPluginFactory = factory;
    return factory;
  });
}

} // namespace Steinberg
