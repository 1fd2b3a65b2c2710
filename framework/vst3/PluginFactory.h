#pragma once

#include "pluginterfaces/base/ipluginbase.h"

#include <atomic>
#include <vector>

namespace Steinberg {

// The module's class factory: the factory record, the registered classes and their create functions.
// Reference-counted; it starts with one reference and deletes itself when the last one is released.
class CPluginFactory final : public IPluginFactory3
{
public:
  using CreateFunction = FUnknown* (*)(void* context);

  explicit CPluginFactory(const PFactoryInfo& info);
  CPluginFactory(const CPluginFactory&) = delete;
  CPluginFactory& operator=(const CPluginFactory&) = delete;

  // Keeps a copy of the record, its UTF-16 form, the create function and the context handed to it.
  // Returns false, registering nothing, for a missing record or function or when memory runs out.
  bool registerClass(const PClassInfo2* info, CreateFunction createFunc, void* context);

  tresult PLUGIN_API queryInterface(const TUID iid, void** obj) override;
  uint32 PLUGIN_API addRef() override;
  uint32 PLUGIN_API release() override;

  tresult PLUGIN_API getFactoryInfo(PFactoryInfo* info) override;
  int32 PLUGIN_API countClasses() override;
  tresult PLUGIN_API getClassInfo(int32 index, PClassInfo* info) override;
  tresult PLUGIN_API createInstance(FIDString cid, FIDString iid, void** obj) override;

  tresult PLUGIN_API getClassInfo2(int32 index, PClassInfo2* info) override;

  tresult PLUGIN_API getClassInfoUnicode(int32 index, PClassInfoW* info) override;
  tresult PLUGIN_API setHostContext(FUnknown* context) override;

private:
  struct RegisteredClass
  {
    PClassInfo2 info;
    PClassInfoW unicodeInfo;
    CreateFunction create;
    void* context;
  };

  friend CPluginFactory* AcquirePluginFactory(const PFactoryInfo&, void (*)(CPluginFactory&));

  ~CPluginFactory();

  // Adds a reference unless the count has already reached zero (the factory is being destroyed).
  bool addRefIfAlive();
  const RegisteredClass* findClass(FIDString cid) const;
  const RegisteredClass* classAt(int32 index) const;

  PFactoryInfo mFactoryInfo;
  std::vector<RegisteredClass> mClasses;
  std::atomic<uint32> mRefCount{1};
};

// Returns the process's factory with one more reference, or, when there is none, creates one from `info`,
// lets `registerClasses` fill it and publishes it in gPluginFactory. Safe for concurrent first calls.
// Returns null when memory runs out or something threw.
CPluginFactory* AcquirePluginFactory(const PFactoryInfo& info, void (*registerClasses)(CPluginFactory&));

} // namespace Steinberg

// The process's one factory: null until the first GetPluginFactory, cleared when that factory is destroyed.
extern Steinberg::CPluginFactory* gPluginFactory;
