#include <optional>

int main() {
    int v = 1;
    std::optional<int&> ref(v);  // ill-formed: optional of a reference
    return *ref;
}
