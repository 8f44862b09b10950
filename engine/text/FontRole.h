#pragma once
// Which face of a language's font chain a text asks for: body text, or the bold display face of
// titles. Kept apart so that the UI can name it without the font library.
namespace vimo {

enum class FontRole { Body, Title };

}  // namespace vimo
