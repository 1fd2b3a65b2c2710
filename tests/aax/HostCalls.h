#pragma once

// Calls an AAX host makes on a created instance, with their results checked.

#include "AAX_IEffect.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace aaxtest
{
inline std::vector<std::string> HostParameterIDs(const AAX_IEffectParameters& plug)
{
  int32_t count = 0;
  plug.GetNumberOfParameters(&count);
  std::vector<std::string> ids(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i)
    EXPECT_EQ(plug.GetParameterIDFromIndex(i, &ids[static_cast<size_t>(i)]), AAX_SUCCESS);
  return ids;
}

inline double HostValue(const AAX_IEffectParameters& plug, const char* id)
{
  double value = -1.0;
  EXPECT_EQ(plug.GetParameterNormalizedValue(id, &value), AAX_SUCCESS) << id;
  return value;
}

// The chunk's bytes as the host stores them: size query, then the getter.
inline std::vector<uint8_t> SavedChunk(const AAX_IEffectParameters& plug, AAX_CTypeID chunkID)
{
  uint32_t size = 0;
  EXPECT_EQ(plug.GetChunkSize(chunkID, &size), AAX_SUCCESS);
  std::vector<uint8_t> data(size);
  AAX_SPlugInChunk chunk{};
  chunk.mData = data.data();
  EXPECT_EQ(plug.GetChunk(chunkID, &chunk), AAX_SUCCESS);
  EXPECT_EQ(chunk.mSize, static_cast<int32_t>(size));
  return data;
}

// A host record over stored bytes, as the setter and the comparison take it.
inline AAX_SPlugInChunk ChunkOf(std::vector<uint8_t>& data, AAX_CTypeID chunkID)
{
  AAX_SPlugInChunk chunk{};
  chunk.mChunkID = chunkID;
  chunk.mSize = static_cast<int32_t>(data.size());
  chunk.mData = data.data();
  return chunk;
}
} // namespace aaxtest
