// tests/natives_java/modular/module-info.java
//
// A modular application of the typed API: it needs the module tessaline and nothing else.
module lanecheck {
  requires tessaline;
}
