#include "forms/wiki_literal_forms.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "forms/wiki_text.h"

TEST(WikiLiteralFormsTest, KeptFormsAreTheFormsOfTheirTexts) {
  // Texts that come again, texts that differ only in their middle or in
  // their length, a text too long to keep, enough texts to drop the kept
  // forms, and a run of texts that never come again, after which texts
  // are passed without a look for a while: each is written as
  // appendWikiLiteral writes it.
  std::vector<std::string> texts = {"",
                                    "ok",
                                    "error: 'x' [[nodiscard]] MyClass",
                                    "aaaaaaaa((Xaaaaaaaa",
                                    "aaaaaaaa((Yaaaaaaaa",
                                    "aaaaaaaa((Yaaaaaaaaa",
                                    "#include 50%%",
                                    std::string(40000, '&')};
  for (int i = 0; i < 20000; ++i)
    texts.push_back("once (" + std::to_string(i) + ") :)");
  for (int i = 0; i < 150000; ++i)
    texts.push_back("ok (" + std::to_string(i % 7 == 0 ? i : i % 5) +
                    " XD :))");
  for (int i = 0; i < 30; ++i)
    texts.push_back(texts[i % 8]);
  WikiLiteralForms forms;
  TextBuffer out;
  TextBuffer expectedOut;
  for (const std::string& text : texts) {
    forms.appendCell(out, text);
    appendWikiLiteral(expectedOut, text, WikiPlace::Cell);
  }
  EXPECT_EQ(expectedOut.view(), out.view());
}
