// cpp-httplib comes built without the thread sanitizer, so the sanitizer cannot see how its
// lazily built statics are guarded and reports them as races, in its server and its client
// alike. Only sanitized builds ask; every program that links the web tier gets this.
extern "C" const char* __tsan_default_suppressions() {
    return "race:libcpp-httplib.so\n";
}
