run
--trace
