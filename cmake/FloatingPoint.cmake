# Every build computes the same bits: a product and a sum stay two roundings, never one fused
# multiply-add. GCC fuses across statements by default, clang within an expression wherever
# the processor has the instruction (arm64), each differently. The stand-in host too, since
# builds are compared by what they render through it.
add_compile_options(-ffp-contract=off)
