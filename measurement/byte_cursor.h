#pragma once

#include <cstddef>
#include <cstring>
#include <string_view>
#include <type_traits>

#include "measurement/defines.h"

namespace dravik {

// Reads little-endian values from a buffer front to back. Reading past the end yields zeros
// and marks the cursor as overrun, so a body reader can read a whole layout and check once.
class ByteCursor {
 public:
  explicit ByteCursor(std::string_view data) : data_(data) {}

  // The next n bytes (fewer at the end of the buffer, which marks the overrun).
  std::string_view Take(std::size_t n) {
    if (n > data_.size() - pos_) {
      overrun_ = true;
      const std::string_view rest = data_.substr(pos_);
      pos_ = data_.size();
      return rest;
    }
    const std::string_view bytes = data_.substr(pos_, n);
    pos_ += n;
    return bytes;
  }

  template <class T>
  requires std::is_trivially_copyable_v<T> T Read() {
    T value{};
    const std::string_view bytes = Take(sizeof(T));
    std::memcpy(&value, bytes.data(), bytes.size());
    return value;
  }

  // Copies the next sizeof(Record) bytes over a record (or into part of one).
  template <WireRecord Record>
  void ReadInto(Record& record) {
    RecordFromBytes(record, Take(sizeof(Record)));
  }

  float ReadSingle() { return Read<float>(); }
  double Read48() { return Real48ToDouble(Take(6)); }
  void Skip(std::size_t n) { Take(n); }

  bool Overrun() const { return overrun_; }
  std::size_t Position() const { return pos_; }

 private:
  std::string_view data_;
  std::size_t pos_ = 0;
  bool overrun_ = false;
};

}  // namespace dravik
