// The e-mail and phone-number validators and the phone-number cleaner on
// arbitrary UTF-16 text.
#include <ZPDataMgr.h>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::u16string text;
    for (size_t i = 0; i + 1 < size; i += 2) text.push_back(char16_t(data[i] | data[i + 1] << 8));
    const CString input(text);
    (void)IsValidEmailString(input);
    const bool valid = IsValidPhoneNumber(input);
    const CString cleaned = GetValidPhoneNumber(input);
    // Cleaning keeps exactly the dialable characters, so a cleaned number is valid.
    if (!cleaned.IsEmpty() && !IsValidPhoneNumber(cleaned)) __builtin_trap();
    if (valid && cleaned.GetLength() != input.GetLength()) __builtin_trap();
    return 0;
}
