#pragma once

#include <new>
#include <stdexcept>
#include <string>

// A fault a test plants in a test plug-in: the callback named `where` throws std::bad_alloc (out of
// memory) or std::runtime_error (anything else) when it reaches ThrowIfAt with its name.
class InjectedFault
{
public:
  // An empty name plants nothing.
  void Plant(std::string where, bool outOfMemory)
  {
    mWhere = std::move(where);
    mOutOfMemory = outOfMemory;
  }

  void ThrowIfAt(const char* where) const
  {
    if (mWhere != where)
      return;
    if (mOutOfMemory)
      throw std::bad_alloc();
    throw std::runtime_error(where);
  }

private:
  std::string mWhere;
  bool mOutOfMemory = false;
};
