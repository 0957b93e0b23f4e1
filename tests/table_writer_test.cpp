/*
 * Checks how an item's place and the first bytes of its name decide its row's kind.
 */
#include "forms/table_writer.h"

#include <gtest/gtest.h>

#include "model/result_store.h"

TEST(TableWriterTest, RowKinds) {
  ResultStore store;
  const char* names[] = {"plain.c", "[", "[=", "[=x", "[x", "x[", "=", "[[="};
  for (const char* name : names)
    store.addItemBrief(name, "", "");
  store.fixItemBriefs();
  TableWriter writer(&store);
  // "plain.c" is a heading only as the first item; later, "[=" makes a heading, and "[" before
  // anything else a section.
  const RowKind kinds[] = {RowKind::Heading, RowKind::Section, RowKind::Heading,
                           RowKind::Heading, RowKind::Section, RowKind::Plain,
                           RowKind::Plain,   RowKind::Section};
  for (size_t i = 0; i < sizeof kinds / sizeof kinds[0]; ++i)
    EXPECT_EQ(kinds[i], writer.rowKind(i + 1)) << names[i];
}
