var x;



  if x then;
