/*
 * Replaces the global allocation functions so a one-shot flag makes the next allocation throw
 * std::bad_alloc. Host hands out a descriptor wrapper that forwards to a RecordingCollection and
 * arms the flag right after AddCategory. The next step after that parses the channel-I/O string,
 * so memory runs out there. The test expects the registration to end with
 * AAX_ERROR_UNKNOWN_EXCEPTION and to record nothing after the category.
 */
#include "AaxRegistration.h"
#include "RecordingHost.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <new>

// This program's allocation functions can be armed to fail once, so that
// memory runs out at a chosen moment of the description.
namespace
{
// One-shot: the flag is cleared before throwing, so the handling of the bad_alloc can still
// allocate.
bool sFailNextAllocation = false;
} // namespace

void* operator new(std::size_t size)
{
  if (sFailNextAllocation)
  {
    sFailNextAllocation = false;
    throw std::bad_alloc();
  }
  // A zero-byte request asks malloc for one byte, so a distinct non-null pointer is returned.
  if (void* memory = std::malloc(size == 0 ? 1 : size))
    return memory;
  throw std::bad_alloc();
}

// The replaced operator new allocates with malloc, so free is the matching release.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* memory) noexcept
{
  std::free(memory);
}

// The sized form is routed to free as well, so either form releases memory from the replaced
// operator new.
void operator delete(void* memory, std::size_t) noexcept
{
  std::free(memory);
}
#pragma GCC diagnostic pop

namespace
{
// Arms the failure as the category is added: the next step parses the channel-I/O string.
class DescriptorRunningOutAfterCategory final : public AAX_IEffectDescriptor
{
public:
  // Holds a reference to a descriptor owned by the recorder; the wrapper never frees it.
  explicit DescriptorRunningOutAfterCategory(AAX_IEffectDescriptor& inner) : mInner(inner) {}
  AAX_IComponentDescriptor* NewComponentDescriptor() override { return mInner.NewComponentDescriptor(); }
  AAX_Result AddComponent(AAX_IComponentDescriptor* component) override { return mInner.AddComponent(component); }
  AAX_Result AddName(const char* name) override { return mInner.AddName(name); }
  AAX_Result AddCategory(uint32_t category) override
  {
    const AAX_Result result = mInner.AddCategory(category);
    // The flag is armed only after the inner call, because recording AddCategory builds a string
    // and that allocation must not be the one that fails.
    sFailNextAllocation = true;
    return result;
  }
  AAX_Result AddProcPtr(AAX_CProcPtr procPtr, AAX_CProcPtrID procID) override
  {
    return mInner.AddProcPtr(procPtr, procID);
  }

private:
  AAX_IEffectDescriptor& mInner;
};

class Host final : public AAX_ICollection
{
public:
  AAX_IEffectDescriptor* NewDescriptor() override
  {
    // The wrapper is owned here and replaced if another descriptor is requested.
    mDescriptor = std::make_unique<DescriptorRunningOutAfterCategory>(*recorder.NewDescriptor());
    return mDescriptor.get();
  }
  AAX_Result AddEffect(const char* id, AAX_IEffectDescriptor* d) override { return recorder.AddEffect(id, d); }
  AAX_Result SetManufacturerName(const char* name) override { return recorder.SetManufacturerName(name); }
  AAX_Result AddPackageName(const char* name) override { return recorder.AddPackageName(name); }
  AAX_Result SetPackageVersion(uint32_t version) override { return recorder.SetPackageVersion(version); }

  // Public so the test can read the recorded calls.
  aaxtest::RecordingCollection recorder;

private:
  std::unique_ptr<AAX_IEffectDescriptor> mDescriptor;
};
} // namespace

TEST(DescribeAaxEffectFailures, MemoryRunningOutWhileParsingEndsTheRegistrationWithUnknownException)
{
  Host host;
  EXPECT_EQ(AAXRegisterPlugin(&host), AAX_ERROR_UNKNOWN_EXCEPTION);
  // A cleared flag proves that an allocation was attempted after the category.
  EXPECT_FALSE(sFailNextAllocation) << "the failure was reached";
  EXPECT_EQ(host.recorder.calls.back(), "AddCategory 2") << "nothing is described after the parse";
}
