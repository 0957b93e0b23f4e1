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
  RowKind kinds[] = {Heading, Section, Heading, Heading,
                     Section, Plain,   Plain,   Section};
  for (size_t i = 0; i < sizeof kinds / sizeof kinds[0]; ++i)
    EXPECT_EQ(kinds[i], writer.rowKind(i + 1)) << names[i];
}
