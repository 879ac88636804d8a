#pragma once
// The program's own words for a file that could not be read or written,
// shared by every page and dialog that loads or saves a file the user chose.
namespace books {

inline constexpr const char kFileReadFailed[] = "ﾌｧｲﾙの読み込みに失敗しました";
inline constexpr const char kFileSaveFailed[] = "ﾌｧｲﾙの保存に失敗しました";

} // namespace books
