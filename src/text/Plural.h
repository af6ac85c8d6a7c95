// Plural forms of a noun after a number, for messages.
#pragma once

#include <string>
#include <string_view>

// The form of a noun that goes with n: `one` after 1, 21, 31 … (not 11),
// `few` after 2–4, 22–24 … (not 12–14), `many` after every other number:
// PluralForm(n, N_("частота"), N_("частоты"), N_("частот")). In English the
// form is the English of `one` after 1 and of `few` after any other number,
// so the catalogue gives the English plural for the `few` form ("байта" → "bytes").
std::string_view PluralForm(long long n, std::string_view one, std::string_view few, std::string_view many);

// n and the matching form: "1 частота", "3 частоты", "11 частот".
std::string CountOf(long long n, std::string_view one, std::string_view few, std::string_view many);
